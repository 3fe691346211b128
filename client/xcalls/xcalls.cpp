#include "client/xcalls/xcalls.h"

#include "client/callbase/immortal.h"
#include "client/thunkaid/call_trace.h"
#include "client/xcalls/listener.h"

namespace kova {
namespace {

xcalls::Listener& listener() { return immortal<xcalls::Listener>(); }

}  // namespace

std::uint16_t CONCO_STARTLISTENER(QrnTaskArea* taskArea) {
  return traced("91L01", "91L02", [&] { return listener().start(*taskArea); });
}

std::uint16_t EciLO_Init() { return static_cast<std::uint16_t>(listener().initialise()); }

void EciLO_HandleMsg(void* message, std::uint32_t size, os::ProcessId sender) {
  traceCall(trace_class::kEvent, "91L03", sender, size);
  listener().handle({static_cast<Byte*>(message), size}, sender);
}

void EciLO_ProgramRequest(EciRequestSlot* slot) {
  traceCall(trace_class::kEvent, "91K01", slot->block.callType, slot->block.uowToken);
  listener().takeProgramRequest(*slot);
}

void EciLO_StatusRequest(EciRequestSlot* slot) {
  traceCall(trace_class::kEvent, "91K02", slot->block.callType, slot->block.extendMode);
  listener().takeStatusRequest(*slot);
}

// The listener knows which area the application gave it, and so has no need to believe the notice.
void EciLO_RollBackApp(os::ProcessId application, const XcAppEndNotice* /*notice*/) {
  traceCall(trace_class::kEvent, "91L04", application);
  listener().forget(application);
}

void EciLO_StatusChange() { listener().announceStatus(); }

void EciLO_UpdateStatus(std::int16_t value, std::int16_t goingDown) {
  traceCall(trace_class::kEvent, "91L05", value, goingDown);
  listener().setStatus(goingDown != 0 ? XcStatusBlock::goingDown(value) : XcStatusBlock::up(value));
}

void EciLO_TraceStateChanged() { EciLO_UpdateStatus(0, 0); }

void EciLO_SendTimeout() { listener().timeOutOverdue(); }

std::int16_t EciLO_GetNextTimeout() { return listener().secondsToNextLimit(); }

void EciLO_Shutdown() {
  traceCall(trace_class::kEvent, "91L06");
  listener().shutDown();
}

}  // namespace kova
