#include "common/trace_access.h"

#include <algorithm>

#include "common/system_names.h"

namespace kova {
namespace {

// Always the largest, so that a block that is taken over is never too short.
constexpr std::size_t kBlockSize = sizeof(QrnTraceTable) + TraceOwner::kMaxSlots * sizeof(QrnTraceRecord);
static_assert(kBlockSize <= kMaxSegmentSize);

constexpr Name<4> kNoFilter = Name<4>::filled('\0');

Result<os::Event> createOrOpenEvent() {
  Result<os::Event> event = os::Event::create(kTraceEventName);
  return event.status() == Status::duplicateName ? os::Event::open(kTraceEventName) : std::move(event);
}

// Writers of an earlier monitor may still be at a table that is taken over, so it is reset under their mutex,
// field by field.
void reset(QrnTraceTable& table, std::size_t slotCount, os::MutexHandle mutex, os::EventHandle event) {
  const os::MutexLock lock(mutex);
  table.reserved0 = {};
  table.mode = TraceMode::off;
  table.reserved9 = {};
  table.slotCount = static_cast<std::int16_t>(slotCount);
  table.wrap = TraceWrap::notYet;
  table.nextSlot = 1;
  table.mutexHandle = mutex;
  table.eventHandle = event;
  table.termFilter = kNoFilter;
  table.tranFilter = kNoFilter;
  table.controlArea = {};
}

}  // namespace

Result<TraceOwner> TraceOwner::create(std::size_t slotCount) {
  TraceOwner owner;
  Status status = os::Mutex::openOrCreate(kTraceMutexName).moveTo(owner.mutex_);
  if (status == Status::ok) status = createOrOpenEvent().moveTo(owner.event_);
  if (status == Status::ok) status = os::SharedBlock::openOrCreate(kTraceTableName, kBlockSize).moveTo(owner.block_);
  if (status != Status::ok) return status;
  if (owner.block_.bytes().size() < kBlockSize) return Status::alreadyExists;

  reset(owner.table(), std::clamp<std::size_t>(slotCount, 1, kMaxSlots), owner.mutex_.handle(), owner.event_.handle());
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
