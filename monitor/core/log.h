// The monitor's log: time-stamped lines on standard output. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace kova::monitor {

void logLine(std::string_view text);

// With a '.' for each byte that could steer a terminal, as the log shows it.
std::string printable(std::string_view text);

// The date and time of day, as the log shows them.
std::string timeStamp();

}  // namespace kova::monitor
