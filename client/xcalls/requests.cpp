// Program and status requests, from their arrival to their answer or their time limit.
#include <algorithm>
#include <optional>

#include "client/msgrelay/msgrelay.h"
#include "client/thunkaid/call_trace.h"
#include "client/timereq/timereq.h"
#include "client/xcalls/listener.h"
#include "common/ice_request.h"

namespace kova::xcalls {
namespace {

using namespace std::chrono_literals;

// Nothing for a request without a time limit.
std::optional<os::Milliseconds> timeLeft(const XcPendingNode& node) {
  if (node.request().block.timeoutSecs == 0) return std::nullopt;
  return std::chrono::seconds(node.deadline) + os::Milliseconds(node.deadlineMilliseconds) - os::wallTime();
}

}  // namespace

// Null when there is no memory, or the slot is not in an application's area.
XcPendingNode* Listener::enlist(PendingList& list, EciRequestSlot& slot) {
  const auto area = areas_.find(slot.appPid);
  if (area == areas_.end() || area->second.address().selector() != os::sharedAddressOf(&slot).selector())
    return nullptr;
  return list.add(slot, area->second.address());
}

bool Listener::schedule(Name<4> tranId) const {
  IceRequest request{.taskArea = taskArea_,
                     .key = kCallTransaction,
                     .transId = tranId,
                     .elementKind = IceElementKind::noTerminal,
                     .requestCode = IceRequestCode::add};
  const std::uint32_t result = _ICE_MANAGER(&request);
  if (result != 0) traceCall(trace_class::kError, "91K03", tranId, result);
  return result == 0;
}

void Listener::takeProgramRequest(EciRequestSlot& slot) {
  if (slot.block.uowToken != 0) return continueUnitOfWork(slot);

  // A start under a user id goes the way of a call, since only a task can check the password.
  if (callKind(slot.block.callType).purpose != CallKind::Purpose::start || namesUser(slot.block)) {
    return beginUnitOfWork(slot);
  }
  slot.taskEvent.post();
  sendBack(slot, !slot.block.tranId.empty() && schedule(slot.block.tranId) ? XC_RC_OK : XC_RC_SYSTEM_ERROR);
}

void Listener::beginUnitOfWork(EciRequestSlot& slot) {
  {
    PendingList list = pending();
    if (enlist(list, slot) == nullptr) return sendBack(slot, XC_RC_MONITOR_LOST);
    slot.requestTag = XcPendingNode::kFirstRequest;
    if (slot.block.extendMode == ExtendMode::keep) slot.taskEvent.reset();
  }
  if (schedule(kCallTransaction)) return;

  // A task whose own request had timed out may have taken this one meanwhile.
  PendingList list = pending();
  XcPendingNode* const node = list.find(slot);
  if (node == nullptr || node->requestTag != XcPendingNode::kFirstRequest) return;
  list.remove(*node);
  sendBack(slot, isMonitorRunning() ? CallCode{XC_RC_SYSTEM_ERROR} : slot.block.unreachableCode());
}

void Listener::continueUnitOfWork(EciRequestSlot& slot) {
  PendingList list = pending();
  if (slot.taskEvent.isPosted()) return sendBack(slot, XC_RC_UOW_NOT_READY);
  if (XcPendingNode* const node = enlist(list, slot)) {
    node->followOn = 1;
    node->requestTag = XcPendingNode::kFollowOnRequest;
    slot.taskEvent.post();
    return;
  }
  // The application gives the unit of work up, so its task must too.
  const os::MutexLock lock = lockSlot(slot);
  slot.monitorState = MonitorState::abandoned;
  slot.taskEvent.post();
  sendBack(slot, XC_RC_MONITOR_LOST);
}

// Waking the application is the slow step, so the list is not kept locked for it.
void Listener::recall(EciRequestSlot& slot) {
  slot.header.kind = MessageKind::call;
  {
    PendingList list = pending();
    XcPendingNode* const node = list.find(slot);
    if (node == nullptr) return;
    list.remove(*node);
    const os::MutexLock lock = lockSlot(slot);
    slot.monitorState = MonitorState::none;
  }
  sendBack(slot, slot.replyRc);
}

void Listener::takeStatusRequest(EciRequestSlot& slot) {
  if (slot.block.extendMode == ExtendMode::withdraw) return withdraw(slot);
  PendingList list = pending();
  if (!answerWithStatus(slot) && enlist(list, slot) == nullptr) sendBack(slot, XC_RC_MONITOR_LOST);
}

void Listener::withdraw(EciRequestSlot& withdrawal) {
  PendingList list = pending();
  for (XcPendingNode& node : list) {
    const EciRequestSlot& held = node.request();
    if (held.appPid == withdrawal.appPid && held.commareaBuffer == withdrawal.commareaBuffer &&
        held.block.extendMode == ExtendMode::statusOnChange) {
      list.remove(node);
    }
  }
  sendBack(withdrawal, XC_RC_OK);
}

// False when the request is to wait for a change.
bool Listener::answerWithStatus(EciRequestSlot& slot) const {
  const os::SharedBlock buffer = *os::SharedBlock::get(slot.commareaBuffer);
  auto* const known = buffer.as<XcStatusBlock>();
  if (known != nullptr) {
    if (slot.block.extendMode == ExtendMode::statusOnChange && *known == status_) return false;
    *known = status_;
  }
  sendBack(slot, known != nullptr ? XC_RC_OK : XC_RC_BAD_ADDRESS);
  return true;
}

void Listener::setStatus(XcStatusBlock status) {
  const PendingList lock = pending();
  status_ = status;
  announceStatus();
}

void Listener::announceStatus() {
  PendingList list = pending();
  for (XcPendingNode& node : list) {
    EciRequestSlot& slot = node.request();
    const bool waitsForChange = callKind(slot.block.callType).purpose == CallKind::Purpose::status;
    if (waitsForChange && answerWithStatus(slot)) list.remove(node);
  }
}

std::int16_t Listener::secondsToNextLimit() {
  std::optional<os::Milliseconds> nearest;
  for (const XcPendingNode& node : pending()) {
    std::optional<os::Milliseconds> left = timeLeft(node);
    if (!left) continue;
    if (*left <= 0ms && node.request().monitorState != MonitorState::committing) return kRelayNoWait;
    left = std::clamp<os::Milliseconds>(*left, 1s, std::chrono::seconds(INT16_MAX));
    nearest = std::min(*left, nearest.value_or(*left));
  }
  if (!nearest) return kRelayWaitForever;
  return static_cast<std::int16_t>(std::chrono::ceil<std::chrono::seconds>(*nearest).count());
}

void Listener::timeOutOverdue() {
  PendingList list = pending();
  for (XcPendingNode& node : list) {
    if (const auto left = timeLeft(node); !left || *left > 0ms) continue;
    EciRequestSlot& slot = node.request();
    const os::MutexLock lock = lockSlot(slot);
    if (slot.monitorState == MonitorState::committing) continue;
    if (slot.monitorState == MonitorState::working || node.followOn != 0) slot.monitorState = MonitorState::abandoned;
    traceCall(trace_class::kError, "91J01", slot.appPid, slot.slotNumber);
    list.remove(node);
    sendBack(slot, XC_RC_TIMED_OUT);
  }
}

}  // namespace kova::xcalls
