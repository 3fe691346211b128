// Dates and times in the forms that programs see. Any thread.
#pragma once

#include <chrono>

#include "common/command_block.h"
#include "platform/process/clock.h"

namespace kova::monitor {

inline std::chrono::year_month_day dateOf(const os::DateTime& time) {
  return std::chrono::year(time.year) / time.month / time.day;
}

inline std::chrono::seconds timeOfDay(const os::DateTime& time) {
  return std::chrono::hours(time.hours) + std::chrono::minutes(time.minutes) + std::chrono::seconds(time.seconds);
}

// From 1.
inline int dayOfYear(std::chrono::year_month_day date) {
  return static_cast<int>((std::chrono::sys_days(date) - std::chrono::sys_days(date.year() / 1 / 0)).count());
}

// EIBDATE is the years since 1900 followed by the day of the year, EIBTIME is hhmmss.
inline void stampTime(WJXEIBLK& block, const os::DateTime& time) {
  block.eibDate = Packed<4>((time.year - 1900) * 1000 + dayOfYear(dateOf(time)));
  block.eibTime = Packed<4>(time.hours * 10000 + time.minutes * 100 + time.seconds);
}

}  // namespace kova::monitor
