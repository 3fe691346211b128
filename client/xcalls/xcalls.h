// The monitor's side of an external call. A listener thread records each request in the pending list
// (common/pending_calls.h) and starts transaction CSPM for it, answers status requests, keeps the time limits and
// cleans up after applications. Any thread of the monitor, once the listener has been started.
#pragma once

#include <cstdint>

#include "common/call_messages.h"

namespace kova {

struct QrnTaskArea;

extern "C" {

// Registers the system and starts the listener. Returns 0, a system code or a code of the transport.
// The task area must be in shared memory, and last until EciLO_Shutdown.
std::uint16_t CONCO_STARTLISTENER(QrnTaskArea* taskArea);
std::uint16_t EciLO_Init();

// What the listener does with each message. A task that has answered a slot may pass it here itself, as a `recall`.
void EciLO_HandleMsg(void* message, std::uint32_t size, os::ProcessId sender);
void EciLO_ProgramRequest(EciRequestSlot* slot);
void EciLO_StatusRequest(EciRequestSlot* slot);
void EciLO_RollBackApp(os::ProcessId application, const XcAppEndNotice* notice);

// Each answers the requests that wait for a status other than theirs.
void EciLO_StatusChange();
void EciLO_UpdateStatus(std::int16_t value, std::int16_t goingDown);
void EciLO_TraceStateChanged();

void EciLO_SendTimeout();

// Seconds until the next time limit passes; -1 when one has, 0 when there is none.
std::int16_t EciLO_GetNextTimeout();

// Ends the listener and answers whatever is pending.
void EciLO_Shutdown();
}

}  // namespace kova
