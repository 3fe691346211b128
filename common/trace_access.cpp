#include "common/trace_access.h"

#include <algorithm>

#include "common/system_names.h"

namespace kova {
namespace {

// Always the largest, so that a block that is taken over is never too short.
constexpr std::size_t kBlockSize = sizeof(QrnTraceTable) + TraceOwner::kMaxSlots * sizeof(QrnTraceRecord);
static_assert(kBlockSize <= kMaxSegmentSize);

Result<os::Event> createOrOpenEvent() {
  Result<os::Event> event = os::Event::create(kTraceEventName);
  return event.status() == Status::duplicateName ? os::Event::open(kTraceEventName) : std::move(event);
}

}  // namespace

Result<TraceOwner> TraceOwner::create(std::size_t slotCount) {
  TraceOwner owner;
  Status status = os::Mutex::openOrCreate(kTraceMutexName).moveTo(owner.mutex_);
  if (status == Status::ok) status = createOrOpenEvent().moveTo(owner.event_);
  if (status == Status::ok) status = os::SharedBlock::openOrCreate(kTraceTableName, kBlockSize).moveTo(owner.block_);
  if (status != Status::ok) return status;
  if (owner.block_.bytes().size() < kBlockSize) return Status::alreadyExists;

  QrnTraceTable& table = owner.table();
  table = {};
  table.mode = TraceMode::off;
  table.slotCount = static_cast<std::int16_t>(std::clamp<std::size_t>(slotCount, 1, kMaxSlots));
  table.wrap = TraceWrap::notYet;
  table.nextSlot = 1;
  table.mutexHandle = owner.mutex_.handle();
  table.eventHandle = owner.event_.handle();
  return owner;
}

Result<TraceAttachment> TraceAttachment::attach(Name<4> taskValue) {
  TraceAttachment attachment;
  Status status = os::SharedBlock::open(kTraceTableName).moveTo(attachment.table_);
  if (status == Status::ok) status = os::SharedBlock::open(kGlobalAreaName).moveTo(attachment.global_);
  if (status != Status::ok) return status;

  attachment.taskArea_.global = attachment.global_.address<QrnGlobalArea>();
  attachment.taskArea_.traceTable = attachment.table_.address<QrnTraceTable>();
  attachment.taskArea_.taskValue = taskValue;
  return attachment;
}

}  // namespace kova
