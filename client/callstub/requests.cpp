// Taking a slot and sending it.
#include <algorithm>

#include "client/callbase/block_rules.h"
#include "client/callstub/stub.h"
#include "client/msgrelay/msgrelay.h"
#include "client/thunkaid/call_trace.h"
#include "platform/process/thread.h"

namespace kova::callstub {
namespace {

constexpr std::size_t kSlotAreaSize = 2839;
static_assert(kSlotAreaSize >= kCallSlots * sizeof(EciRequestSlot));

bool isHeldByMonitor(const Slot& slot) {
  const os::MutexLock lock(slot.mutex);
  return slot.shared->monitorState == MonitorState::abandoned && os::isAlive(slot.monitor);
}

bool isFree(const Slot& slot) {
  return slot.state == SlotState::free || (slot.state == SlotState::releasePending && !isHeldByMonitor(slot));
}

// The task of an open unit of work would otherwise wait for a request that never comes. A posted event says
// that no task waits for one: the task has ended, and has nothing to let go of.
void abandonUnitOfWork(Slot& slot) {
  const os::MutexLock lock(slot.mutex);
  if (slot.taskEvent.isPosted()) return;
  slot.shared->monitorState = MonitorState::abandoned;
  slot.taskEvent.post();
}

bool continuesUnitOfWork(const EciParmBlock& block) {
  return block.uowToken != 0 && block.extendMode != ExtendMode::statusNow &&
         block.extendMode != ExtendMode::statusOnChange;
}

// Kept for its unit of work, taken again for the unit's next request, or answered with the unit still open.
bool holdsOpenUnit(const Slot& slot) {
  switch (slot.state) {
    case SlotState::kept: return true;
    case SlotState::taken: return continuesUnitOfWork(slot.request);
    case SlotState::answered: return slot.request.extendMode == ExtendMode::keep && slot.shared->replyRc == XC_RC_OK;
    default: return false;
  }
}

}  // namespace

void release(Slot& slot, SlotState next) {
  const os::MutexLock lock(slot.mutex);
  if (isHeldByMonitor(slot)) {
    slot.state = SlotState::releasePending;
    return;
  }
  slot.state = next;
  slot.shared->monitorState = MonitorState::none;
  slot.shared->replyRc = XC_RC_OK;
  slot.shared->commareaBuffer = nullptr;
}

CallCode Stub::start(EciParmBlock& block, CallerWidth width) {
  if (isStarted()) return XC_RC_OK;
  const Lock lock(mutex_);
  if (isStarted()) return XC_RC_OK;

  width_ = width;
  if (const RelayCode code = RELAY_STARTTRANSPORT(); code != RELAY_RC_OK) return code;
  if (const Status status = createSlots(); status != Status::ok) {
    RELAY_STOPTRANSPORT();
    return systemError(block, status);
  }
  Result<os::Thread> replyThread = os::Thread::start(EciST_GetThread);
  if (!replyThread) return XC_RC_NO_THREAD;
  replyThread->detach();

  deathWatch_ = os::DeathWatch([this](os::ProcessId process) { noteEndOf(process); });
  // A program may still collect answers and commit while it cleans up.
  os::addExitRoutine(EciST_Exit, os::kFinalExitOrder);
  startedFor_ = os::currentProcess();
  return XC_RC_OK;
}

Status Stub::createSlots() {
  Status status = os::SharedBlock::allocate(kSlotAreaSize).moveTo(area_);
  for (std::int16_t number = kSoleSlot; number <= kCallSlots && status == Status::ok; ++number) {
    Slot& fresh = slot(number) = {.number = number, .shared = area_.as<EciRequestSlot>() + (number - 1)};
    status = os::Event::create(os::EventState::posted).moveTo(fresh.answered);
    if (status == Status::ok) status = os::Event::create(os::EventState::posted).moveTo(fresh.taskEvent);
    if (status == Status::ok) status = os::Mutex::create().moveTo(fresh.mutex);
  }
  areaGivenTo_ = os::kNoProcess;
  completed_.clear();
  completed_.reserve(kCallSlots);
  return status;
}

CallCode Stub::choose(EciParmBlock& block, Slot*& chosen) {
  if (callKind(block.callType).usesSoleSlot()) {
    chosen = &slot(kSoleSlot);
    if (chosen->state != SlotState::kept && !isFree(*chosen)) return XC_RC_BUSY;
    block.uowToken = chosen->state == SlotState::kept ? kSoleSlot : 0;
  } else if (!continuesUnitOfWork(block)) {
    const auto found = std::find_if(slots_.begin() + (kFirstParallelSlot - 1), slots_.end(), isFree);
    if (found == slots_.end()) return XC_RC_NO_SLOT;
    chosen = &*found;
  } else {
    if (!isParallelSlot(block.uowToken)) return XC_RC_BAD_TOKEN;
    chosen = &slot(block.uowToken);
    if (chosen->state == SlotState::free || chosen->state == SlotState::releasePending) return XC_RC_BAD_TOKEN;
    if (chosen->state != SlotState::kept) return XC_RC_BUSY;
  }

  if (chosen->state == SlotState::kept) {
    block.sysId = chosen->request.sysId;
  } else {
    chosen->monitor = os::kNoProcess;
  }
  return XC_RC_OK;
}

Status Stub::prepare(Slot& slot, const EciParmBlock& block) {
  const ConstBytes commarea = commareaOf(block);
  if (commarea.size() > slot.buffer.bytes().size()) {
    const Status status = os::SharedBlock::allocate(commarea.size(), os::Sharing::gettable).moveTo(slot.buffer);
    if (status != Status::ok) return status;
  }
  copyBytes(slot.buffer.bytes(), commarea);
  slot.request = block;

  const Far<> address = area_.address().plus((slot.number - 1) * sizeof(EciRequestSlot));
  const os::MutexLock lock(slot.mutex);
  *slot.shared = {.header = RelayHeader::of<EciRequestSlot>(MessageKind::call, address),
                  .appPid = os::currentProcess(),
                  .slotNumber = slot.number,
                  .block = block,
                  .commareaBuffer = commarea.empty() ? nullptr : slot.buffer.address(),
                  .taskEvent = slot.taskEvent.handle(),
                  .slotMutex = slot.mutex.handle(),
                  .slotAreaBase = area_.address()};
  return Status::ok;
}

CallCode Stub::take(EciParmBlock& block, Slot*& taken) {
  if (const CallCode code = choose(block, taken); code != XC_RC_OK) {
    traceCall(trace_class::kError, "91P01", code, block.uowToken);
    return code;
  }
  if (const Status status = prepare(*taken, block); status != Status::ok) {
    if (taken->state == SlotState::kept) abandonUnitOfWork(*taken);
    callstub::release(*taken, SlotState::free);
    return systemError(block, status);
  }
  taken->state = SlotState::taken;
  return XC_RC_OK;
}

CallCode Stub::transmit(Slot& slot) {
  // A unit of work goes on only in the process that began it, not in a successor under the same id.
  if (slot.monitor == os::kNoProcess) Relay_GetKovaSessionId(slot.request.sysId.chars.data(), &slot.monitor);
  if (slot.monitor == os::kNoProcess) return slot.request.unreachableCode();
  if (slot.monitor != areaGivenTo_ && area_.giveTo(slot.monitor) != Status::ok) return slot.request.unreachableCode();
  areaGivenTo_ = slot.monitor;

  slot.shared->monitorPid = slot.monitor;
  slot.answered.reset();
  const RelayCode code = relayMessage(slot.monitor, *slot.shared);
  if (code == RELAY_RC_OK) return XC_RC_OK;
  if (code == RELAY_RC_NO_QUEUE || !os::isAlive(slot.monitor)) return slot.request.unreachableCode();
  if (continuesUnitOfWork(slot.request)) abandonUnitOfWork(slot);
  return XC_RC_SYSTEM_ERROR;
}

CallCode Stub::send(EciParmBlock& block, std::int16_t& number) {
  const Lock lock(mutex_);
  number = 0;
  Slot* slot = nullptr;
  if (const CallCode code = take(block, slot); code != XC_RC_OK) return code;
  if (const CallCode code = transmit(*slot); code != XC_RC_OK) {
    traceCall(trace_class::kError, "91Q03", code, slot->monitor);
    callstub::release(*slot, SlotState::free);
    return code;
  }
  slot->state = SlotState::sent;
  number = slot->number;
  if (!slot->kind().usesSoleSlot()) block.uowToken = number;
  return XC_RC_OK;
}

CallCode Stub::withdraw(const EciParmBlock& block) {
  const Lock lock(mutex_);
  if (!isSlotNumber(block.uowToken)) return XC_RC_BAD_TOKEN;
  Slot& held = slot(block.uowToken);
  if (held.state != SlotState::sent || held.request.extendMode != ExtendMode::statusOnChange) return XC_RC_BAD_TOKEN;

  EciRequestSlot withdrawal = *held.shared;
  withdrawal.header.kind = MessageKind::call;
  withdrawal.block = block;
  if (const RelayCode code = relayMessage(held.monitor, withdrawal, Transfer::asCopy); code != RELAY_RC_OK) return code;
  held.state = SlotState::withdrawing;
  held.request = block;
  return XC_RC_OK;
}

CallCode Stub::reserve(EciParmBlock& block, std::int16_t& number) {
  const Lock lock(mutex_);
  Slot* slot = nullptr;
  const CallCode code = take(block, slot);
  number = code == XC_RC_OK ? slot->number : std::int16_t{0};
  return code;
}

void Stub::release(int number) {
  const Lock lock(mutex_);
  Slot& released = slot(number);
  std::erase(completed_, &released);
  if (holdsOpenUnit(released)) abandonUnitOfWork(released);
  callstub::release(released, SlotState::free);
}

void Stub::announceEnd() {
  if (!isStarted()) return;
  {
    const Lock lock(mutex_);
    areaGivenTo_ = os::kNoProcess;  // the monitor lets go of it on this notice
    for (Slot& slot : slots_) {
      const os::MutexLock slotLock(slot.mutex);
      if (slot.request.extendMode == ExtendMode::keep) slot.shared->monitorState = MonitorState::appEnded;
    }
  }
  XcAppEndNotice notice{RelayHeader::of<XcAppEndNotice>(MessageKind::appEnded), area_.address()};
  const Loan data(bytesOf(notice.slotAreaBase));
  notice.header.dataPointer = data.address();

  Name<4> sysId;
  os::ProcessId monitor = os::kNoProcess;
  for (std::uint16_t position = 0; Relay_GetKovaSysId(position, &sysId) == RELAY_RC_OK; ++position) {
    if (Relay_GetKovaSessionId(sysId.chars.data(), &monitor) != RELAY_RC_OK) break;
    if (monitor != os::currentProcess()) relayMessage(monitor, notice, Transfer::asCopy);
  }
}

}  // namespace kova::callstub
