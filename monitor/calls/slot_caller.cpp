#include "monitor/calls/slot_caller.h"

#include "client/xcalls/xcalls.h"
#include "platform/base/text.h"

namespace kova::monitor {

SlotCaller::SlotCaller(XcListenerAnchor& anchor, const Task& task)
    : anchor_(anchor), tag_(decimalDigits(task.number(), Name<8>::size())) {}

bool SlotCaller::takeOldest(Call& call) {
  const PendingList list(anchor_);
  XcPendingNode* oldest = nullptr;
  for (XcPendingNode& node : list) {
    const bool wantsTask = callKind(node.request().block.callType).purpose != CallKind::Purpose::status;
    if (wantsTask && node.requestTag == XcPendingNode::kFirstRequest) oldest = &node;
  }
  if (oldest == nullptr || os::SharedBlock::get(oldest->slotAreaBase).moveTo(area_) != Status::ok) return false;
  slot_ = &oldest->request();
  process_ = slot_->appPid;
  nextRequest_ = slot_->taskEvent;
  return take(*oldest, call);
}

// The list is locked. A request whose communication area is not what it says is answered here.
// While its node is on the list its application has not ended, whatever state the slot says: the listener
// marks that and removes the node under the same lock.
bool SlotCaller::take(XcPendingNode& node, Call& call) {
  {
    const os::MutexLock lock = lockSlot(*slot_);
    node.requestTag = slot_->requestTag = tag_;
    slot_->monitorState = MonitorState::working;
    call.block = slot_->block;
  }
  const auto length = static_cast<std::size_t>(call.block.commareaLength);
  buffer_ = length != 0 ? *os::SharedBlock::get(slot_->commareaBuffer) : os::SharedBlock();
  if (length > buffer_.bytes().size()) {
    answer(call, XC_RC_BAD_LENGTH, false);
    return false;
  }
  const ConstBytes commarea = buffer_.bytes().first(length);
  call.commarea.assign(commarea.begin(), commarea.end());
  return true;
}

bool SlotCaller::isWaiting() {
  const PendingList list(anchor_);
  const XcPendingNode* const node = list.find(*slot_);
  return node != nullptr && node->requestTag == tag_ && slot_->monitorState != MonitorState::appEnded &&
         os::isAlive(process_);
}

bool SlotCaller::holdTimeLimit() {
  const PendingList list(anchor_);
  const os::MutexLock lock = lockSlot(*slot_);
  if (!isWaiting()) return false;
  slot_->monitorState = MonitorState::committing;
  return true;
}

// The slot stays `committing` until the listener sends it, so that no time-out can overtake the answer.
void SlotCaller::answer(const Call& call, CallCode code, bool unitGoesOn) {
  if (!unitGoesOn) nextRequest_.post();
  if (!holdTimeLimit()) return letGo();

  if (code == XC_RC_OK) copyBytes(buffer_.bytes(), call.commarea);
  slot_->block.abendCode = call.block.abendCode;
  slot_->replyRc = code;
  slot_->header.kind = MessageKind::recall;
  EciLO_HandleMsg(slot_, sizeof *slot_, os::currentProcess());
}

void SlotCaller::letGo() {
  const os::MutexLock lock = lockSlot(*slot_);
  slot_->monitorState = MonitorState::none;
}

bool SlotCaller::awaitNext(Task& task, Call& call) {
  {
    const auto idle = task.idle();
    const std::stop_callback interrupt(task.cancellation(), [this] { nextRequest_.post(); });
    nextRequest_.wait(os::kForever, process_);
  }

  // Unless a request is taken the event stays posted, which makes the listener refuse any later one.
  const PendingList list(anchor_);
  XcPendingNode* const node = list.find(*slot_);
  if (node == nullptr || node->requestTag != XcPendingNode::kFollowOnRequest) {
    // Under the slot's lock, as the application abandons the unit: a task cancelled just then still lets go.
    const os::MutexLock lock = lockSlot(*slot_);
    if (slot_->monitorState == MonitorState::abandoned) slot_->monitorState = MonitorState::none;
    return false;
  }
  nextRequest_.reset();
  return take(*node, call);
}

}  // namespace kova::monitor
