#include "monitor/calls/external_calls.h"

#include "client/xcalls/xcalls.h"
#include "monitor/calls/slot_caller.h"
#include "monitor/core/dispatcher.h"
#include "monitor/core/required.h"

namespace kova::monitor {

ExternalCalls::ExternalCalls(Monitor& monitor) : monitor_(monitor) {
  monitor.dispatcher().addBuiltIn(kCallTransaction, [this](Task& task) { servePendingCall(task); });
}

ExternalCalls::~ExternalCalls() {
  if (isListening_) EciLO_Shutdown();
}

void ExternalCalls::start() {
  require(Status{CONCO_STARTLISTENER(&monitor_.taskArea())}, "the call listener");
  isListening_ = true;
}

void ExternalCalls::quiesce() {
  EciLO_UpdateStatus(0, 1);
  queueServer_.announceShutdown();
}

void ExternalCalls::servePendingCall(Task& task) {
  // Someone who types the transaction's name at a terminal must not take a call along.
  auto* const anchor = monitor_.global().listenerAnchor.as<XcListenerAnchor>().get();
  if (anchor == nullptr || task.facility() != nullptr) return;

  // A worker keeps the buffer of its last call's COMMAREA, so that a call allocates nothing.
  thread_local Call call;
  SlotCaller caller(*anchor, task);
  if (caller.takeOldest(call)) units_.run(task, caller, call);
  call.commarea.clear();
}

}  // namespace kova::monitor
