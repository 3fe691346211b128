#include "intersys/shipserv/mirror.h"

#include "common/task_area.h"
#include "platform/ipc/window_message.h"
#include "terminal/stream/codes.h"

namespace kova::ship {

Mirror::Mirror(command::Task& ownTask, const ConnectionEntry& connection)
    : task(ownTask),
      block(ownTask.block()),
      partner(connection),
      trace(block.taskArea.get()),
      converts_(ownTask.transactionId() == kConvertingMirror) {
  if (converts_) anchor_ = *os::threadWindow();
}

void Mirror::fromPartner(Bytes text) const {
  if (partner.linkType != LinkType::netbiosNative) stream::toAscii(text);
}

void Mirror::toPartner(Bytes text) const {
  if (partner.linkType != LinkType::netbiosNative) stream::toEbcdic(text);
}

bool Mirror::convert(DataKind kind, Name<8> resource, Direction direction, Bytes data, Bytes key) {
  if (!converts_) return true;
  const Loan dataLoan(data);
  const Loan keyLoan(key);
  ShipHelpArea area{.kind = kind,
                    .name = resource,
                    .direction = direction,
                    .data = dataLoan.address(),
                    .dataLength = static_cast<std::uint16_t>(data.size()),
                    .key = keyLoan.address(),
                    .keyLength = static_cast<std::uint16_t>(key.size()),
                    .anchor = anchor_};

  // The LINK comes between a command's operands, or its response, and their use.
  constexpr std::size_t kKeptSize = 600;
  const WJXEIBLK before = block;
  const Condition linked = task.link("SHIPHELP", area, command::kAnyCondition);
  copyPadded(bytesOf(block), bytesOf(before).first(kKeptSize));
  return linked == Condition::normal && !area.failed();
}

Condition Mirror::run(Command code, const ShippedCommand& command, Point point) {
  block.options = command.options_;
  block.function = plainCode(code);
  task.call(command.operands_);
  if (block.label != 0) {
    noteAbend(point);
    throw Unservable{};
  }
  return block.eibResp;
}

Name<4> Mirror::noteAbend(Point point) {
  block.label = 0;
  const auto code = task.assign<Name<4>>(AssignItem::abCode);
  trace.force(trace_class::kModuleError, "28M09", code, static_cast<std::uint32_t>(point));
  return code;
}

}  // namespace kova::ship
