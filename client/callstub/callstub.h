// The application's side of an external call: it carries a block to the monitor that the router chose,
// and the answer back. Any thread.
#pragma once

#include <cstdint>

#include "common/call_messages.h"

namespace kova {

// That of a process's first call decides which kind of semaphore its notices go to.
enum class CallerWidth : std::uint16_t { bits32 = 0, bits16 = 1 };

extern "C" {

// A whole call. The transport's codes 1 and 4 come back as they are.
CallCode ECIST_INIT(EciParmBlock* block, CallerWidth width);

// Its steps. Those that need a slot fail until ECIST_INIT has been through once.
CallCode EciST_Validate(EciParmBlock* block);
std::int16_t EciST_PointerIsValid(const void* address, std::uint32_t length);
CallCode EciST_GetSlot(EciParmBlock* block, std::int16_t* number);
void EciST_ReleaseSlot(std::int16_t index);
CallCode EciST_SendRequest(EciParmBlock* block, std::int16_t* number);
CallCode EciST_ProcessReply(EciRequestSlot* answer);
CallCode EciST_SyncReply(EciParmBlock* block, std::int16_t number);
CallCode EciST_GetAsyncReply(EciParmBlock* block);
CallCode EciST_NotifyEndUser(std::int16_t index);

// The body of the reply thread, and the exit routine.
void EciST_GetThread();
void EciST_Exit();
}

}  // namespace kova
