// Receiving an answered slot and handing its answer to the caller.
#include <algorithm>

#include "client/callbase/block_rules.h"
#include "client/callstub/stub.h"
#include "client/msgrelay/msgrelay.h"
#include "client/thunkaid/call_trace.h"
#include "platform/ipc/semaphore16.h"

namespace kova::callstub {
namespace {

// Returns the slot to the pool, or keeps it for the unit of work; gives the caller's next token.
std::int32_t settle(Slot& slot, CallCode code) {
  const bool staysOpen = slot.request.extendMode == ExtendMode::keep && code == XC_RC_OK;
  release(slot, staysOpen ? SlotState::kept : SlotState::free);
  return staysOpen ? slot.number : 0;
}

// The caller's addresses stay its own: the monitor's copy of them could lead anywhere.
CallCode handOver(Slot& slot, EciParmBlock& block) {
  const Far<> commarea = block.commarea;
  const auto callbackEntry = block.callbackEntry;
  const ConstBytes data = slot.answerData();
  copyBytes(commareaOf(block), data);

  const CallCode code = slot.shared->replyRc;
  block = slot.shared->block;
  block.commarea = commarea;
  block.callbackEntry = callbackEntry;
  block.commareaLength = static_cast<std::int16_t>(data.size());
  block.uowToken = settle(slot, code);
  return code;
}

Notice noticeOf(const Slot& slot) { return {slot.request, slot.shared->replyRc, slot.shared->block.abendCode}; }

}  // namespace

ConstBytes Slot::answerData() const {
  const int length = std::clamp<int>(shared->block.commareaLength, 0, request.commareaLength);
  return slice(buffer.bytes(), 0, length);
}

void Stub::receiveAnswers() {
  for (;;) {
    const ReceivedMessage message(kRelayWaitForever);
    if (message.code() == RELAY_RC_FAILED) return;
    if (message.kind() == MessageKind::call && message.bytes().size() == sizeof(EciRequestSlot)) {
      traced("91R01", "91R02", [&] { return accept(*recordIn<EciRequestSlot>(message.bytes()), message.sender()); });
    } else if (message.kind() == MessageKind::peerEnded && message.sender() == os::currentProcess()) {
      failRequestsOfEndedMonitors();
    }
  }
}

CallCode Stub::accept(const EciRequestSlot& answer, std::optional<os::ProcessId> sender) {
  const int number = answer.slotNumber;
  if (!isSlotNumber(number)) return XC_RC_SYSTEM_ERROR;
  Lock lock(mutex_);
  Slot& answered = slot(number);
  if (!answered.isOut() || sender.value_or(answered.monitor) != answered.monitor) return XC_RC_SYSTEM_ERROR;

  if (answered.state == SlotState::withdrawing) {
    if (answer.block.extendMode == ExtendMode::statusOnChange) return XC_RC_OK;  // it crossed the withdrawal
    if (answer.block.extendMode != ExtendMode::withdraw) return XC_RC_SYSTEM_ERROR;
    answered.shared->block = answer.block;
    answered.shared->replyRc = answer.replyRc;
  }
  complete(answered, std::move(lock));
  return XC_RC_OK;
}

void Stub::complete(Slot& slot, Lock lock) {
  slot.state = SlotState::answered;
  const Notice notice = noticeOf(slot);
  const CallKind::Delivery delivery = slot.kind().delivery;
  switch (delivery) {
    case CallKind::Delivery::wait: break;
    case CallKind::Delivery::queued: completed_.push_back(&slot); break;
    case CallKind::Delivery::onArrival: copyBytes(commareaOf(slot.request), slot.answerData()); [[fallthrough]];
    case CallKind::Delivery::none: settle(slot, notice.code); break;
  }

  // Whoever is woken needs the lock at once.
  lock.unlock();
  if (delivery == CallKind::Delivery::wait) slot.answered.post();
  if (delivery == CallKind::Delivery::queued) completion_.notify_all();
  give(notice);
}

void Stub::give(const Notice& notice) const {
  const EciParmBlock& request = notice.request;
  switch (callKind(request.callType).notice) {
    case CallKind::Notice::none: break;
    case CallKind::Notice::window:
      if (const Status status = postWindowNotice(request, notice.code, notice.abendCode); status != Status::ok) {
        traceCall(trace_class::kError, "91V01", status, request.notifyHandle);
      }
      break;
    case CallKind::Notice::semaphore:
      if (width_ == CallerWidth::bits16) {
        os::Semaphore16Handle(request.notifyHandle).clear();
      } else {
        os::EventHandle(request.notifyHandle).post();
      }
      break;
    case CallKind::Notice::callback:
      if (auto* callback = request.callbackEntry.get(); callback && request.blockVersion != BlockVersion::basic) {
        callback(request.notifyQualifier);
      }
      break;
  }
}

void Stub::notify(int number) {
  Lock lock(mutex_);
  const Notice notice = noticeOf(slot(number));
  lock.unlock();
  give(notice);
}

CallCode Stub::awaitAnswer(EciParmBlock& block, int number) {
  Slot& awaited = slot(number);
  if (const Status status = awaited.answered.wait(); status != Status::ok) return systemError(block, status);
  const Lock lock(mutex_);
  return awaited.state == SlotState::answered ? handOver(awaited, block) : CallCode{XC_RC_SYSTEM_ERROR};
}

CallCode Stub::collect(EciParmBlock& block) {
  const CallKind kind = callKind(block.callType);
  const auto isWanted = [&](const Slot* slot) {
    return kind.purpose != CallKind::Purpose::collectQualified ||
           slot->request.notifyQualifier == block.notifyQualifier;
  };

  Lock lock(mutex_);
  if (kind.waits()) completion_.wait(lock, [&] { return std::ranges::any_of(completed_, isWanted); });
  const auto found = std::ranges::find_if(completed_, isWanted);
  if (found == completed_.end()) return XC_RC_NO_REPLY_YET;

  Slot& answered = **found;
  const auto length = static_cast<std::int16_t>(answered.answerData().size());
  if (length > block.commareaLength && answered.shared->replyRc == XC_RC_OK) {
    block.commareaLength = length;
    return XC_RC_BAD_LENGTH;
  }
  completed_.erase(found);
  return handOver(answered, block);
}

// The news goes through this process's own queue, behind whatever the monitor still answered.
void Stub::noteEndOf(os::ProcessId process) {
  const Lock lock(mutex_);
  if (std::ranges::any_of(slots_, [&](const Slot& slot) { return slot.isOut() && slot.monitor == process; })) {
    relayMessage(os::currentProcess(), peerEnded_);
  }
}

void Stub::failRequestsOfEndedMonitors() {
  for (Slot& slot : slots_) {
    Lock lock(mutex_);
    if (!slot.isOut() || os::isAlive(slot.monitor)) continue;
    traceCall(trace_class::kError, "91R03", slot.number, slot.monitor);
    slot.shared->block = slot.request;
    slot.shared->replyRc = XC_RC_MONITOR_LOST;
    complete(slot, std::move(lock));
  }
}

}  // namespace kova::callstub
