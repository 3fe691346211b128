// The listener's life, and the messages that it accepts.
#include "client/xcalls/listener.h"

#include <vector>

#include "client/msgrelay/msgrelay.h"
#include "client/thunkaid/call_trace.h"
#include "client/xcalls/xcalls.h"
#include "common/global_area.h"
#include "common/system_names.h"

namespace kova::xcalls {
namespace {

void exitRoutine() { EciLO_Shutdown(); }

std::uint16_t shortCode(Status status) { return static_cast<std::uint16_t>(status); }

bool isWithdrawal(const EciRequestSlot& slot) {
  return callKind(slot.block.callType).purpose == CallKind::Purpose::status &&
         slot.block.extendMode == ExtendMode::withdraw;
}

}  // namespace

void sendBack(EciRequestSlot& slot, CallCode code) {
  slot.header.kind = MessageKind::call;
  slot.replyRc = code;
  const RelayCode sent = relayMessage(slot.appPid, slot, isWithdrawal(slot) ? Transfer::asCopy : Transfer::byAddress);
  if (sent != RELAY_RC_OK) traceCall(trace_class::kError, "91L09", sent, code);
}

std::uint16_t Listener::start(QrnTaskArea& taskArea) {
  const std::uint16_t code = open(taskArea);
  if (code != 0 && listMutex_) shutDown();
  return code;
}

std::uint16_t Listener::open(QrnTaskArea& taskArea) {
  const Result<os::SharedBlock> globalBlock = os::SharedBlock::open(kGlobalAreaName);
  if (!globalBlock) return shortCode(globalBlock.status());
  QrnGlobalArea& global = *globalBlock->as<QrnGlobalArea>();
  taskArea_ = os::sharedAddressOf(&taskArea).as<QrnTaskArea>();
  if (!taskArea_) return shortCode(Status::invalidAddress);

  Status status = os::SharedBlock::allocate(sizeof(XcListenerAnchor), os::Sharing::gettable).moveTo(anchor_);
  if (status == Status::ok) status = initialise();
  if (status != Status::ok) return shortCode(status);
  global.listenerAnchor = anchor_.address();

  RelayCode code = RELAY_STARTTRANSPORT();
  if (code == RELAY_RC_OK) code = Relay_RegisterSystem(global.sysName.chars.data(), global.sysId.chars.data());
  if (code != RELAY_RC_OK) return code;
  deathWatch_ = os::DeathWatch([this](os::ProcessId) { noteProcessEnded(); });
  return shortCode(os::Thread::start([this] { listen(); }).moveTo(thread_));
}

Status Listener::initialise() {
  if (!anchor_) return Status::invalidAddress;
  if (const Status status = os::Mutex::create().moveTo(listMutex_); status != Status::ok) return status;
  *anchor_.as<XcListenerAnchor>() = {.listMutex = listMutex_.handle()};
  os::addExitRoutine(exitRoutine);
  setStatus(XcStatusBlock::up());
  return Status::ok;
}

void Listener::shutDown() {
  Relay_DeregisterSystem();
  deathWatch_ = {};
  if (thread_ && relayMessage(os::currentProcess(), stop_) != RELAY_RC_OK) RELAY_STOPTRANSPORT();
  thread_.join();

  setStatus(XcStatusBlock::goingDown());
  PendingList list = pending();
  for (XcPendingNode& node : list) {
    sendBack(node.request(), XC_RC_MONITOR_LOST);
    list.remove(node);
  }
  areas_.clear();
  RELAY_STOPTRANSPORT();
  os::removeExitRoutine(exitRoutine);
}

void Listener::listen() {
  for (;;) {
    // Not only when the queue is empty: a busy monitor must keep its time limits too.
    const std::int16_t wait = EciLO_GetNextTimeout();
    if (wait == kRelayNoWait) {
      EciLO_SendTimeout();
      continue;
    }
    const ReceivedMessage message(wait);
    if (message.code() == RELAY_RC_FAILED) return;
    if (message.code() != RELAY_RC_OK) continue;
    if (message.kind() == MessageKind::stop && message.sender() == os::currentProcess()) return;
    EciLO_HandleMsg(message.bytes().data(), static_cast<std::uint32_t>(message.bytes().size()), message.sender());
  }
}

void Listener::handle(Bytes message, os::ProcessId sender) {
  const auto* const header = recordIn<RelayHeader>(message);
  if (header == nullptr) return;
  auto* const slot = message.size() == sizeof(EciRequestSlot) ? recordIn<EciRequestSlot>(message) : nullptr;
  const bool isOwn = sender == os::currentProcess();
  const MessageKind kind = header->kind;

  if (kind == MessageKind::call && slot != nullptr && slot->appPid == sender) return takeCall(*slot, sender);
  if (kind == MessageKind::recall && slot != nullptr && isOwn) return recall(*slot);
  if (kind == MessageKind::peerEnded && isOwn) return forgetEndedApplications();
  if (kind == MessageKind::appEnded && isMonitorRunning()) {
    return EciLO_RollBackApp(sender, recordIn<XcAppEndNotice>(message));
  }
  if (kind == MessageKind::stateChanged && isOwn && isMonitorRunning()) return EciLO_TraceStateChanged();
  traceCall(trace_class::kError, "91L08", kind, sender);
}

void Listener::takeCall(EciRequestSlot& slot, os::ProcessId sender) {
  if (!isWithdrawal(slot) && !holdAreaOf(slot, sender)) return traceCall(trace_class::kError, "91L07", sender);
  if (!isMonitorRunning()) return sendBack(slot, slot.block.unreachableCode());
  if (callKind(slot.block.callType).purpose == CallKind::Purpose::status) return EciLO_StatusRequest(&slot);
  EciLO_ProgramRequest(&slot);
}

// A request must lie in the one area that its sender has given to the monitor, and must not be pending already.
bool Listener::holdAreaOf(const EciRequestSlot& slot, os::ProcessId sender) {
  const Far<> address = os::sharedAddressOf(&slot);
  const PendingList list = pending();
  if (const auto known = areas_.find(sender); known != areas_.end()) {
    return known->second.address().selector() == address.selector() && list.find(slot) == nullptr;
  }
  Result<os::SharedBlock> gift = os::SharedBlock::acceptGift(address);
  if (!gift) return false;
  areas_.emplace(sender, std::move(*gift));
  return true;
}

bool Listener::isMonitorRunning() {
  const PendingList lock = pending();
  const std::uint16_t state = _QrnGetKovaState(&stateCookie_);
  return (state == QRN_STATE_CHANGED ? _QrnGetKovaState(&stateCookie_) : state) == QRN_STATE_RUNNING;
}

// The news goes through the queue, behind whatever the application still sent.
void Listener::noteProcessEnded() { relayMessage(os::currentProcess(), peerEnded_); }

void Listener::forgetEndedApplications() {
  const PendingList lock = pending();
  std::vector<os::ProcessId> ended;
  for (const auto& [application, area] : areas_) {
    if (!os::isAlive(application)) ended.push_back(application);
  }
  for (const os::ProcessId application : ended) EciLO_RollBackApp(application, nullptr);
}

void Listener::forget(os::ProcessId application) {
  PendingList list = pending();
  const auto area = areas_.find(application);
  if (area == areas_.end()) return;
  for (XcPendingNode& node : list) {
    if (node.slotAreaBase != area->second.address()) continue;
    if (EciRequestSlot& slot = node.request(); slot.block.extendMode != ExtendMode::statusOnChange) {
      const os::MutexLock lock = lockSlot(slot);
      slot.monitorState = MonitorState::appEnded;
    }
    list.remove(node);
  }
  areas_.erase(area);
}

}  // namespace kova::xcalls
