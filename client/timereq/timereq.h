// The way to ask the monitor's interval control for something, such as starting a transaction. Any thread.
#pragma once

#include <cstdint>

namespace kova {

struct IceRequest;

// Checks the request, sends it and waits for the answer. Returns what it leaves in the request's result:
// 0, 900 to 908 for a malformed request, a system code, or the monitor's refusal.
extern "C" std::uint32_t _ICE_MANAGER(IceRequest* request);

}  // namespace kova
