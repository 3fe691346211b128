#include "client/relay16/bridge.h"

#include <algorithm>

#include "client/callbase/block_rules.h"
#include "client/callbase/lazy_entry.h"
#include "client/callrout/callrout.h"
#include "client/relay16/relay16.h"
#include "client/reqqueue/reqqueue.h"
#include "platform/ipc/semaphore16.h"

namespace kova::relay16 {
namespace {

constexpr Name<4> kAbendNoLink = "AZI4";

constinit LazyEntry<decltype(QRNPOSTEVENTSEM)> postEntry("CALLROUT.DLL", "QRNPOSTEVENTSEM");

CallCode noServer(EciBasicBlock& block) {
  block.abendCode = kAbendNoLink;
  block.systemRc = static_cast<std::uint16_t>(RQ_RC_SERVER_GONE);
  return XC_RC_NO_MONITOR;
}

CallCode queueFailure(EciBasicBlock& block, QueueCode code) {
  block.systemRc = static_cast<std::uint16_t>(code);
  return XC_RC_SYSTEM_ERROR;
}

CallCode codeOfShortAnswer(const Relay16Header& header, EciBasicBlock& answer) {
  switch (header.failureKind) {
    case Relay16Failure::none: return header.replyCode;
    case Relay16Failure::refused: return XC_RC_REFUSED;
    case Relay16Failure::noMonitor: return XC_RC_NO_MONITOR;
  }
  answer.systemRc = static_cast<std::uint16_t>(header.failureKind.value());
  return XC_RC_SYSTEM_ERROR;
}

// The request as its own answer, for when the monitor has sent no block.
EciBasicBlock failed(EciBasicBlock request) {
  request.abendCode = kAbendNoLink;
  request.uowToken = Relay16Message::kNoUnit;
  return request;
}

// Zeros stand for what the answer says it has beyond its data.
void deliver(Bytes area, const EciBasicBlock& answer, ConstBytes data) {
  const std::size_t length = std::max<std::ptrdiff_t>(answer.commareaLength, std::ssize(data));
  copyPadded(slice(area, 0, length), data, 0);
}

void notify(const EciBasicBlock& request, CallCode code, Name<4> abendCode) {
  const CallKind::Notice notice = callKind(request.callType).notice;
  if (notice == CallKind::Notice::window) postWindowNotice(request, code, abendCode);
  if (notice != CallKind::Notice::semaphore) return;
  if (SECIFROM32BITAPP == 0) {
    os::Semaphore16Handle(request.notifyHandle).clear();
  } else if (const auto post = postEntry.get()) {
    (*post)(request.notifyHandle);
  }
}

}  // namespace

CallCode Bridge::start(EciBasicBlock& block) {
  const Lock lock(mutex_);
  if (isStarted_) return XC_RC_OK;
  if (const QueueCode code = _QRNRQSTART(kQueueCaller, 0); code != RQ_RC_OK) {
    return code == RQ_RC_NO_SERVER ? noServer(block) : queueFailure(block, code);
  }
  Result<os::Thread> replyThread = os::Thread::start([this] { receiveAnswers(); });
  if (!replyThread) {
    _QRNRQSTOP(kQueueStopAtOnce);
    return systemError(block, replyThread.status());
  }
  replyThread->detach();
  isStarted_ = true;
  return XC_RC_OK;
}

std::uint16_t Bridge::numberOf(const Relay16Slot& slot) const {
  return static_cast<std::uint16_t>(&slot - slots_.data() + 1);
}

CallCode Bridge::choose(const EciBasicBlock& block, Relay16Slot*& chosen) {
  const CallKind kind = callKind(block.callType);
  if (kind.usesSoleSlot()) {
    chosen = &slots_[kSoleSlot - 1];
    return chosen->state == SlotState::free || chosen->state == SlotState::kept ? XC_RC_OK : XC_RC_BUSY;
  }
  if (block.uowToken == 0 || kind.purpose == CallKind::Purpose::status) {
    const auto parallel = std::span(slots_).subspan(kFirstParallelSlot - 1);
    const auto found = std::ranges::find(parallel, SlotState::free, &Relay16Slot::state);
    if (found == parallel.end()) return XC_RC_NO_SLOT;
    chosen = &*found;
    return XC_RC_OK;
  }
  if (!isParallelSlot(block.uowToken)) return XC_RC_BAD_TOKEN;
  chosen = &slots_[block.uowToken - 1];
  if (chosen->state == SlotState::free) return XC_RC_BAD_TOKEN;
  return chosen->state == SlotState::kept ? XC_RC_OK : XC_RC_BUSY;
}

CallCode Bridge::send(EciBasicBlock& block) {
  const CallKind kind = callKind(block.callType);
  Lock lock(mutex_);
  Relay16Slot* slot = nullptr;
  if (const CallCode code = choose(block, slot); code != XC_RC_OK) return code;

  // By its token a monitor knows a request that belongs to a unit of work of its predecessor.
  slot->request = block;
  if (kind.usesSoleSlot()) slot->request.uowToken = slot->state == SlotState::kept ? kSoleSlot : 0;

  const Relay16Message message{{.msgKind = Relay16Header::kCall, .slotNumber = numberOf(*slot)}, slot->request};
  const ConstBytes data = commareaOf(block);
  const QueueCode code = _QRNRQPUTMSG(kQueueRequest, 0, &message, sizeof message, data.data(), block.commareaLength);
  slot->state = code == RQ_RC_OK ? SlotState::sent : SlotState::free;
  if (code == RQ_RC_SERVER_GONE) return noServer(block);
  if (code == RQ_RC_BAD_LENGTH) return XC_RC_BAD_LENGTH;
  if (code != RQ_RC_OK) return queueFailure(block, code);

  if (!kind.waits()) {
    if (!kind.usesSoleSlot()) block.uowToken = numberOf(*slot);
    return XC_RC_OK;
  }
  answered_.wait(lock, [slot] { return slot->state == SlotState::answered; });
  return handOver(*slot, block);
}

CallCode Bridge::collect(EciBasicBlock& block) {
  Lock lock(mutex_);
  if (callKind(block.callType).waits()) answered_.wait(lock, [this] { return !completed_.empty(); });
  if (completed_.empty()) return XC_RC_NO_REPLY_YET;

  Relay16Slot& slot = *completed_.front();
  if (block.commareaLength < slot.answer.commareaLength && slot.resultCode == XC_RC_OK) {
    block.commareaLength = slot.answer.commareaLength;
    return XC_RC_BAD_LENGTH;
  }
  completed_.erase(completed_.begin());
  return handOver(slot, block);
}

CallCode Bridge::handOver(Relay16Slot& slot, EciBasicBlock& block) {
  if (slot.resultCode == XC_RC_OK) deliver(commareaOf(block), slot.answer, slot.data);
  const bool staysOpen = slot.request.extendMode == ExtendMode::keep && slot.answer.uowToken >= 0;
  slot.state = staysOpen ? SlotState::kept : SlotState::free;

  slot.answer.commarea = block.commarea;
  slot.answer.uowToken = staysOpen ? numberOf(slot) : 0;
  block = slot.answer;
  return slot.resultCode;
}

void Bridge::receiveAnswers() {
  for (;;) {
    void* message = nullptr;
    void* data = nullptr;
    std::uint16_t messageLength = 0;
    std::uint16_t dataLength = 0;
    const QueueCode code = _QRNRQGETMSG(&message, &messageLength, &data, &dataLength);
    if (code == RQ_RC_OK) {
      takeAnswer({static_cast<Byte*>(message), messageLength}, {static_cast<Byte*>(data), dataLength});
      _QRNRQFREEMSG(message, messageLength, data, dataLength);
      continue;
    }
    failAllOut();
    if (code != RQ_RC_SERVER_GONE) return;
  }
}

void Bridge::takeAnswer(ConstBytes message, ConstBytes data) {
  if (message.size() != sizeof(Relay16Header) && message.size() != sizeof(Relay16Reply)) return;
  const Relay16Header header = *recordIn<Relay16Header>(message);
  if (header.msgKind != Relay16Header::kCall || !isSlotNumber(header.slotNumber)) return;
  const Lock lock(mutex_);
  Relay16Slot& slot = slots_[header.slotNumber - 1];
  if (slot.state != SlotState::sent) return;

  const auto* const whole = recordIn<Relay16Reply>(message);
  slot.answer = whole != nullptr ? whole->block : failed(slot.request);
  slot.resultCode = whole != nullptr ? header.replyCode.value() : codeOfShortAnswer(header, slot.answer);
  slot.answer.commareaLength = std::clamp<std::int16_t>(slot.answer.commareaLength, 0, slot.request.commareaLength);
  data = slice(data, 0, slot.request.commareaLength);
  slot.data.assign(data.begin(), data.end());
  complete(slot);
}

void Bridge::failAllOut() {
  const Lock lock(mutex_);
  for (Relay16Slot& slot : slots_) {
    if (slot.state != SlotState::sent) continue;
    slot.answer = failed(slot.request);
    slot.resultCode = XC_RC_MONITOR_LOST;
    complete(slot);
  }
}

void Bridge::complete(Relay16Slot& slot) {
  slot.state = SlotState::answered;
  const CallKind::Delivery delivery = callKind(slot.request.callType).delivery;
  if (delivery == CallKind::Delivery::queued) completed_.push_back(&slot);
  if (delivery == CallKind::Delivery::onArrival) {
    if (slot.resultCode == XC_RC_OK) deliver(commareaOf(slot.request), slot.answer, slot.data);
    const bool staysOpen = slot.request.extendMode == ExtendMode::keep && slot.resultCode == XC_RC_OK;
    slot.state = staysOpen ? SlotState::kept : SlotState::free;
  }
  notify(slot.request, slot.resultCode, slot.answer.abendCode);
  answered_.notify_all();
}

}  // namespace kova::relay16
