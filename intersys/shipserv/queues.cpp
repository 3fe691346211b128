// Shipped commands for temporary storage and transient data.
#include "intersys/shipserv/mirror.h"

namespace kova::ship {
namespace {

enum class QueueFunction : Byte { write = 0x02, readItem = 0x04, erase = 0x06, rewrite = 0x0C, readNext = 0x10 };
constexpr Byte kDataReply = 0x08;
constexpr Byte kStatusReply = 0x0A;

// The first fixed byte of request and reply.
enum class QueueKind : Byte { transientData = 1, temporaryStorage = 2 };

constexpr Byte kNoSuspend = 2;

constexpr StatusRow<std::uint16_t> kStatus[] = {
    {Condition::normal, 0x0000},   {Condition::invReq, 0x0008},  {Condition::disabled, 0x0010},
    {Condition::sysIdErr, 0x0020}, {Condition::notAuth, 0x0040}, {Condition::qZero, 0x0100},
    {Condition::ioErr, 0x0200},    {Condition::itemErr, 0x0400}, {Condition::noSpace, 0x0800},
    {Condition::notOpen, 0x1000},  {Condition::qBusy, 0x2000},   {Condition::qIdErr, 0x4000},
    {Condition::lengErr, 0x8000},
};
constexpr std::uint16_t kOtherStatus = 0xFF00;

class QueueRequest {
 public:
  QueueRequest(Mirror& mirror, const ShipRequest& request, QueueKind kind)
      : mirror_(mirror), request_(request), kind_(kind), queue_(mirror.name<8>(request.parameter(1))) {
    mirror.block.name = queue_;
    if (!request.parameter(1).empty()) command_.option(10, 'Q');
    if (!isTemporary()) command_.option(7, '1');
  }

  Answer serve() {
    switch (QueueFunction{request_.function}) {
      case QueueFunction::erase: return status(mirror_.run(Command::deleteQueue, command_, Point::deleteQueue));
      case QueueFunction::write: return write(0);
      case QueueFunction::rewrite: command_.option(6, '1'); return write(halfword(request_.parameter(2)));
      case QueueFunction::readItem: return read(isTemporary());
      case QueueFunction::readNext: return read(false);
    }
    throw Unservable{};
  }

 private:
  [[nodiscard]] bool isTemporary() const { return kind_ == QueueKind::temporaryStorage; }

  void convert(Direction direction, Bytes data) {
    require(
        mirror_.convert(isTemporary() ? DataKind::temporaryStorage : DataKind::transientData, queue_, direction, data));
  }

  Answer write(Be16 item) {
    std::vector<Byte> data = copyOf(request_.data);
    convert(Direction::inward, data);
    mirror_.block.length = static_cast<std::uint16_t>(data.size());
    command_.operand(1, 'F', data);
    command_.option(2, '1');
    if (isTemporary()) command_.operand(3, 'I', bytesOf(item));
    if (isTemporary() && request_.option == kNoSuspend) command_.option(9, 'N');

    const Condition response = mirror_.run(Command::writeQueue, command_, Point::writeQueue);
    if (!isTemporary() || response != Condition::normal) return status(response);
    return status(response, {bytesOf(item)});
  }

  Answer read(bool byItem) {
    const Be16 item = byItem ? halfword(request_.parameter(2)) : Be16(0);
    const Be16 maximum = halfword(request_.parameter(byItem ? 3 : 2));
    Be16 length = maximum;
    Be16 itemCount = 0;
    Far<> address = nullptr;
    command_.operand(1, 'S', bytesOf(address));
    command_.operand(2, 'L', bytesOf(length));
    if (isTemporary()) {
      mirror_.block.count = item.value();
      command_.option(3, byItem ? 'I' : 'N');
      command_.operand(4, 'N', bytesOf(itemCount));
    } else if (request_.option == kNoSuspend) {
      command_.option(9, 'N');
    }

    const Condition response = mirror_.run(Command::readQueue, command_, Point::readQueue);
    if (response != Condition::normal) return status(response);
    std::vector<Byte> data = copyOf(address, length);
    convert(Direction::outward, data);

    const Byte fixed[] = {static_cast<Byte>(kind_), 0};
    ShipMessage reply{
        .group = Group::queues, .function = kDataReply, .fixed = fixed, .data = slice<Byte>(data, 0, maximum)};
    if (isTemporary()) reply.parameters = {bytesOf(item), bytesOf(itemCount)};
    if (length < maximum) reply.parameters.emplace_back(bytesOf(length));
    return {encode(reply)};
  }

  [[nodiscard]] Answer status(Condition response, std::vector<ConstBytes> parameters = {}) const {
    const struct {
      QueueKind kind;
      Be16 status;
    } fixed{kind_, statusOf(response, kStatus, kOtherStatus)};
    return {encode({.group = Group::queues,
                    .function = kStatusReply,
                    .fixed = bytesOf(fixed),
                    .parameters = std::move(parameters)})};
  }

  Mirror& mirror_;
  const ShipRequest& request_;
  QueueKind kind_;
  Name<8> queue_;
  ShippedCommand command_;
};

}  // namespace

Answer serveQueue(Mirror& mirror, const ShipRequest& request) {
  require(!request.fixed.empty());
  const QueueKind kind{request.fixed[0]};
  require(kind == QueueKind::transientData || kind == QueueKind::temporaryStorage);
  return QueueRequest(mirror, request, kind).serve();
}

}  // namespace kova::ship
