// Carries external calls over the request queue, for a caller that cannot reach a monitor's listener. Any thread.
#pragma once

#include <cstdint>

#include "common/external_call.h"

namespace kova {

extern "C" {

// Takes the call types 0 to 3 and 516 to 525, and gives no callback notices.
CallCode THEREALENTRYPOINT(EciBasicBlock* block);

// Not 0: semaphore notices go to 32-bit event semaphores.
extern std::uint16_t SECIFROM32BITAPP;
}

}  // namespace kova
