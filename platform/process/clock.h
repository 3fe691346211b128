// The machine's one clock. Every time-out, sleep and timer of the platform follows it, and so do the
// date and the time of day. Any thread.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/base/fields.h"

namespace kova::os {

using Milliseconds = std::chrono::milliseconds;

// Time-outs. Any negative one means no limit.
inline constexpr Milliseconds kForever{-1};
inline constexpr Milliseconds kNoWait{0};

// The time since some fixed moment, the same in every process. It never goes back.
Milliseconds uptime();

// The time since the start of 1970, UTC.
Milliseconds wallTime();

void sleep(Milliseconds duration);

// Local time.
struct DateTime {
  Byte hours;
  Byte minutes;
  Byte seconds;
  Byte hundredths;
  Byte day;    // from 1
  Byte month;  // from 1
  Le16 year;
  LeInt16 zone;  // minutes west of UTC
  Byte weekday;  // 0 is Sunday
};
static_assert(Record<DateTime> && sizeof(DateTime) == 11);

DateTime dateTimeAt(Milliseconds wall);
inline DateTime dateTime() { return dateTimeAt(wallTime()); }

// Makes time pass `factor` times as fast in every process of the machine, also for waits that have
// begun, so that a test need not sit through minutes. 1 is real time.
void setClockSpeed(std::uint32_t factor);

}  // namespace kova::os
