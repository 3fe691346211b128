// Window messages that need no display. Each thread can have one window, which is only a queue of
// messages and goes with the thread. Any thread of any process may post to it.
#pragma once

#include <cstdint>

#include "platform/base/status.h"
#include "platform/process/clock.h"

namespace kova::os {

using WindowHandle = std::uint32_t;

struct WindowMessage {
  std::uint32_t id = 0;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};

// The calling thread's window, made at the first call.
Result<WindowHandle> threadWindow();

Status postMessage(WindowHandle window, const WindowMessage& message);

// The oldest message of the calling thread's window; timeout.
Result<WindowMessage> takeMessage(Milliseconds limit = kForever);

}  // namespace kova::os
