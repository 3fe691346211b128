#include "platform/arena/wait.h"

#include <sched.h>

namespace kova::arena {
namespace {

using namespace std::chrono_literals;

// Longer than anybody waits, and far from overflow.
constexpr os::Milliseconds kLongestLimit = 24h * 365 * 50;

// A spin keeps its processor at first, and then offers it to whichever thread is to bring the answer.
constexpr Nanoseconds kBusySpin = 1us;
constexpr Nanoseconds kWholeSpin = 60us;

// An offer that was taken up for this long went to a thread that does not wait at all. On so busy a
// processor a sleeper is served sooner than a spinner.
constexpr Nanoseconds kSlowYield = 500us;
constexpr int kRestPerSlowYield = 100;

// After this many vain spins in a row, a thread tries only now and then.
constexpr unsigned kPatience = 4;
constexpr unsigned kRetryInterval = 16;

struct SpinRecord {
  unsigned waitsSinceSuccess = 0;
  Nanoseconds restUntil{};
};
thread_local SpinRecord record;

const ClockSetting& clockSetting() { return joined().clocks[joined().currentClock.load()]; }

}  // namespace

Nanoseconds machineTime() {
  const ClockSetting& clock = clockSetting();
  const Nanoseconds now = realNow();
  return now + clock.leadAt(now);
}

Deadline::Deadline(os::Milliseconds limit) {
  if (limit >= os::kNoWait) at_ = machineTime() + std::min(limit, kLongestLimit);
}

RealLimit Deadline::remaining() const {
  if (!at_) return std::nullopt;
  const std::int64_t speedUp = clockSetting().speedUp.load();
  return (*at_ - machineTime() + Nanoseconds(speedUp)) / (speedUp + 1);
}

Spinner::Spinner() {
  const unsigned vain = record.waitsSinceSuccess++;
  allowed_ = vain < kPatience || vain % kRetryInterval == 0;
  if (allowed_) start_ = last_ = realNow();
}

bool Spinner::spin() {
  if (!allowed_ || last_ - start_ >= kWholeSpin) return false;
  if (last_ - start_ < kBusySpin) {
    relax();
    last_ = realNow();
    return true;
  }
  if (last_ < record.restUntil) return false;
  sched_yield();
  const Nanoseconds now = realNow();
  if (now - last_ > kSlowYield) record.restUntil = now + std::min<Nanoseconds>((now - last_) * kRestPerSlowYield, 1s);
  last_ = now;
  return true;
}

void Spinner::succeeded() const { record.waitsSinceSuccess = 0; }

}  // namespace kova::arena
