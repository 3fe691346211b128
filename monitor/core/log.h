// The monitor's log: time-stamped lines on standard output. Any thread.
#pragma once

#include <string_view>

namespace kova::monitor {

// Bytes that could steer a terminal are shown as '.'.
void logLine(std::string_view text);

}  // namespace kova::monitor
