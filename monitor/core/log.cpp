#include "monitor/core/log.h"

#include <fmt/core.h>

#include <cstdio>

#include "platform/process/clock.h"

namespace kova::monitor {

std::string printable(std::string_view text) {
  std::string shown(text);
  std::ranges::replace_if(
      shown, [](char c) { return c < ' ' || c > '~'; }, '.');
  return shown;
}

std::string timeStamp() {
  const os::DateTime now = os::dateTime();
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", now.year.value(), now.month, now.day, now.hours,
                     now.minutes, now.seconds);
}

void logLine(std::string_view text) {
  // One write for each line, so that the lines of two threads cannot mix.
  const std::string line = fmt::format("{} {}\n", timeStamp(), printable(text));
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace kova::monitor
