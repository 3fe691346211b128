// Distributed program LINK.
#include "common/global_area.h"
#include "common/installed_tables.h"
#include "common/task_area.h"
#include "intersys/shipserv/mirror.h"

namespace kova::ship {
namespace {

using command::kAnyCondition;

constexpr Byte kLink = 0x02;

constexpr Byte kProgramItem = 0x02;
constexpr Byte kLengthItem = 0x04;
constexpr Byte kCommareaItem = 0x06;
constexpr Byte kTransactionItem = 0x08;
constexpr Byte kRawTransactionItem = 0x0A;
constexpr Byte kAbendItem = 0x0C;

// The first parameter.
struct LinkOptions {
  static constexpr Byte kSyncOnReturn = 0x80;

  Reserved<4> reserved0;
  Byte mode;
  Reserved<1> reserved5;
};

// The failures that travel back as a response code; any other is reported as an abend.
constexpr command::Accept kReported{Condition::lengErr,    Condition::notAuth,  Condition::pgmIdErr,
                                    Condition::rolledBack, Condition::sysIdErr, Condition::termErr};

// _LVTRUNC
template <class Span>
Span withoutTrailingZeros(Span bytes) {
  while (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
  return bytes;
}

struct LinkOperands {
  bool syncOnReturn = false;
  Name<8> program = Name<8>::blank();
  std::optional<Name<4>> transaction;
  std::optional<std::uint16_t> length;
  std::optional<ConstBytes> data;
};

LinkOperands operandsOf(const Mirror& mirror, const ShipRequest& request) {
  const LinkOptions* const options = recordIn<LinkOptions>(request.parameter(1));
  require(request.function == kLink && options != nullptr);
  LinkOperands operands{.syncOnReturn = options->mode == LinkOptions::kSyncOnReturn};
  for (const Item& item : request.items) {
    switch (item.flag) {
      case kProgramItem: operands.program = mirror.name<8>(slice(withoutTrailingZeros(item.data), 0, 8)); break;
      case kLengthItem: operands.length = halfword(item.data); break;
      case kCommareaItem:
        require(operands.length.has_value());
        operands.data = item.data;
        break;
      case kTransactionItem: operands.transaction = mirror.name<4>(item.data); break;
      case kRawTransactionItem:
        require(item.data.size() <= Name<4>::size());
        operands.transaction = Name<4>(asText(item.data));
        break;
      default: break;
    }
  }
  return operands;
}

class DistributedLink {
 public:
  DistributedLink(Mirror& mirror, const LinkOperands& operands)
      : mirror_(mirror), task_(mirror.task), block_(mirror.block), operands_(operands) {}

  Answer serve() {
    block_.linkMode = operands_.syncOnReturn ? kLinkSynchronised : kLinkInUnitOfWork;
    const Name<4> ownTransaction = block_.eibTrnId;
    std::optional<std::vector<Byte>> reply;
    if (!task_.survives([&] { reply = run(); })) reply = abendReply();
    const bool freed = freeCommarea();
    block_.eibTrnId = ownTransaction;
    require(reply && freed);
    return {*std::move(reply), operands_.syncOnReturn ? Sequel::end : Sequel::nextRequest};
  }

 private:
  // Nothing when the request cannot be served.
  std::optional<std::vector<Byte>> run() {
    if (operands_.length && !getCommarea(*operands_.length)) return std::nullopt;
    if (operands_.data) copyBytes(commarea_, *operands_.data);
    if (!convert(Direction::inward, commarea_)) return std::nullopt;
    if (operands_.transaction) becomeTransaction(*operands_.transaction);

    Condition response = callProgram();
    if (response == Condition::normal && operands_.syncOnReturn) response = task_.syncPoint(kAnyCondition);
    if (response != Condition::normal) return kReported.covers(response) ? reply({block_.eibRCode}, {}) : abendReply();

    const Bytes answer = withoutTrailingZeros(commarea_);
    if (answer.empty()) return reply({ConstBytes()}, {});
    if (!convert(Direction::outward, answer)) return std::nullopt;
    return reply({ConstBytes()}, {{kCommareaItem, answer}});
  }

  bool convert(Direction direction, Bytes data) {
    return !operands_.data || mirror_.convert(DataKind::commarea, operands_.program, direction, data);
  }

  bool getCommarea(std::uint16_t length) {
    block_.firstId() = Name<4>{};
    block_.length = length;
    if (task_.issue(Command::getMain, "S     L  I      ", {bytesOf(address_)}, kAnyCondition) != Condition::normal)
      return false;
    commarea_ = address_.resolve(length).value_or(Bytes());
    return true;
  }

  bool freeCommarea() {
    return !address_ ||
           task_.issue(Command::freeMain, "D               ", {address_}, kAnyCondition) == Condition::normal;
  }

  void becomeTransaction(Name<4> transaction) {
    block_.eibTrnId = transaction;
    if (transaction == kPlainMirror || transaction == kConvertingMirror) return;
    const TransactionEntry* const entry = findTransaction(task_.taskArea().tranTable, transaction);
    if (entry == nullptr) return;
    block_.fullword = entry->priority + task_.globalArea().priorityOffset;
    task_.issue(Command::changeTask, "      P      T  ");
  }

  Condition callProgram() {
    constexpr std::size_t kSyncOnReturnPosition = 11;
    Descriptor options = address_ ? Descriptor("C     L  P  X   ") : Descriptor("         P  X   ");
    if (operands_.syncOnReturn) options[kSyncOnReturnPosition] = 'S';

    task_.prepare(kReported);
    block_.name = operands_.program;
    block_.length = static_cast<std::uint16_t>(commarea_.size());
    block_.options = options;
    if (!task_.runLinked(address_)) task_.end();
    const Condition response = task_.dispatch(kReported);
    return response == Condition::normal ? task_.issue(Command::link, options, {address_}) : response;
  }

  // With sync on return no request will follow that could undo what the program left half done.
  std::vector<Byte> abendReply() {
    Name<4> code = mirror_.noteAbend(Point::link);
    if (operands_.syncOnReturn) task_.rollBack(kAnyCondition);
    mirror_.toPartner(bytesOf(code));
    return reply({}, {{kAbendItem, bytesOf(code)}});
  }

  static std::vector<Byte> reply(std::vector<ConstBytes> parameters, std::vector<Item> items) {
    return encode({.form = Form::items,
                   .group = Group::programs,
                   .function = kLink,
                   .parameters = std::move(parameters),
                   .items = std::move(items)});
  }

  Mirror& mirror_;
  command::Task& task_;
  WJXEIBLK& block_;
  LinkOperands operands_;
  Far<> address_ = nullptr;
  Bytes commarea_;
};

}  // namespace

Answer serveLink(Mirror& mirror, const ShipRequest& request) {
  return DistributedLink(mirror, operandsOf(mirror, request)).serve();
}

}  // namespace kova::ship
