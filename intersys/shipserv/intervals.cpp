// Shipped START and CANCEL.
#include "common/global_area.h"
#include "common/service_request.h"
#include "common/task_area.h"
#include "intersys/shipserv/mirror.h"

namespace kova::ship {
namespace {

constexpr Byte kStart = 0x02;
constexpr Byte kStartReply = 0x04;
constexpr Byte kCancel = 0x06;
constexpr Byte kCancelReply = 0x08;

// START's option byte.
constexpr Byte kUnanswered = 0x00;
constexpr Byte kUnansweredProtected = 0x20;
constexpr Byte kProtected = 0x60;

// In its fixed byte: the last parameter is a time of day, not an interval.
constexpr Byte kAtTime = 0x80;

struct StartTime {
  Reserved<2> reserved;
  Packed<4> hhmmss;
};

constexpr StatusRow<Byte> kStartStatus[] = {
    {Condition::normal, 0x00},    {Condition::invReq, 0x01},     {Condition::ioErr, 0x02},
    {Condition::termIdErr, 0x04}, {Condition::transIdErr, 0x08}, {Condition::notAuth, 0x20},
};
constexpr Byte kOtherStartStatus = 0x40;

constexpr StatusRow<Byte> kCancelStatus[] = {
    {Condition::normal, 0x00}, {Condition::notFnd, 0x01}, {Condition::notAuth, 0x02}};
constexpr Byte kOtherCancelStatus = 0x04;

// A parameter that is there names the option at `position`.
template <std::size_t N>
bool takeName(Mirror& mirror, ShippedCommand& command, ConstBytes parameter, Name<N>& field, std::size_t position,
              char letter) {
  field = mirror.name<N>(parameter);
  if (!parameter.empty()) command.option(position, letter);
  return !parameter.empty();
}

void mapTerminal(Mirror& mirror) {
  const QrnGlobalArea& global = mirror.task.globalArea();
  TerminalMappingEntry* const entry = mirror.task.taskArea().terminalMappingEntry.get();
  if (global.terminalMapping != Availability::available || entry == nullptr) return;

  const Loan terminal(bytesOf(mirror.block.secondId()));
  const ConnectionEntry& partner = mirror.partner;
  TerminalMappingRequest request{terminal.address<Name<4>>(),
                                 TerminalMappingRequest::kFunction,
                                 partner.sysId,
                                 mirror.task.taskArea().terminalMappingValue,
                                 global.terminalMappingValue,
                                 global.sysId,
                                 global.sysName,
                                 partner.netName,
                                 partner.partnerName};
  const std::uint32_t asNumber = std::bit_cast<Be32>(partner.sysId);
  mirror.trace.point(trace_class::kExit, "28M04", asNumber, partner.sysId);
  entry(&request);
  mirror.trace.point(trace_class::kExit, "28M05", asNumber, partner.sysId);
}

Answer start(Mirror& mirror, const ShipRequest& request) {
  require(!request.fixed.empty() && request.parameter(7).size() == sizeof(StartTime));
  WJXEIBLK& block = mirror.block;
  ShippedCommand command;
  command.option(3, request.fixed[0] < kAtTime ? '1' : 'T');
  command.time(recordIn<StartTime>(request.parameter(7))->hhmmss);
  takeName(mirror, command, request.parameter(1), block.firstId(), 10, 'T');
  if (takeName(mirror, command, request.parameter(2), block.secondId(), 7, 'T')) mapTerminal(mirror);
  takeName(mirror, command, request.parameter(5), block.secondName, 4, 'Q');
  takeName(mirror, command, request.parameter(6), block.mapset, 6, 'R');
  if (request.option == kProtected || request.option == kUnansweredProtected) command.option(9, 'P');

  std::vector<Byte> data = copyOf(request.data);
  if (!data.empty()) {
    require(mirror.convert(DataKind::startData, Name<8>(block.firstId()), Direction::inward, data));
    block.length = static_cast<std::uint16_t>(data.size());
    command.operand(1, 'F', data);
    command.option(2, '1');
  }

  const Condition response = mirror.run(Command::start, command, Point::start);
  const bool unanswered = request.option == kUnanswered || request.option == kUnansweredProtected;
  if (unanswered && response != Condition::normal) return {.sequel = Sequel::failedStart};

  const Byte status = statusOf(response, kStartStatus, kOtherStartStatus);
  ShipMessage reply{.group = Group::intervals, .function = kStartReply, .fixed = bytesOf(status)};
  if (!unanswered && response == Condition::normal) reply.parameters = {bytesOf(block.eibReqId)};
  return {encode(reply), unanswered ? Sequel::nextRequestUnanswered : Sequel::nextRequest};
}

Answer cancel(Mirror& mirror, const ShipRequest& request) {
  ShippedCommand command;
  takeName(mirror, command, request.parameter(1), mirror.block.mapset, 6, 'R');
  takeName(mirror, command, request.parameter(2), mirror.block.firstId(), 10, 'T');
  const Byte status = statusOf(mirror.run(Command::cancel, command, Point::cancel), kCancelStatus, kOtherCancelStatus);
  return {encode({.group = Group::intervals, .function = kCancelReply, .fixed = bytesOf(status)})};
}

}  // namespace

Answer serveInterval(Mirror& mirror, const ShipRequest& request) {
  require(request.function == kStart || request.function == kCancel);
  return request.function == kStart ? start(mirror, request) : cancel(mirror, request);
}

}  // namespace kova::ship
