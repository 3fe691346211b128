// The one way in which the platform waits: test, spin briefly if that has lately paid, then sleep under
// bells until the condition, the time limit or a peer's end. Any thread of a process that has joined.
#pragma once

#include <optional>
#include <span>

#include "platform/arena/machine.h"
#include "platform/process/clock.h"

namespace kova::arena {

// The machine's time.
Nanoseconds machineTime();

// A moment in the machine's time.
class Deadline {
 public:
  explicit Deadline(os::Milliseconds limit);

  // In real time, at the clock's present speed; not positive once it has passed.
  [[nodiscard]] RealLimit remaining() const;

 private:
  std::optional<Nanoseconds> at_;
};

// A sleep and its wake-up cost several microseconds, which is longer than most answers take.
class Spinner {
 public:
  Spinner();

  // Lets a moment pass; false when it is time to sleep instead.
  bool spin();
  void succeeded() const;

 private:
  Nanoseconds start_{};
  Nanoseconds last_{};
  bool allowed_;
};

// `outcome` gives a status once the wait is over, and nothing until then.
template <class Outcome>
Status await(std::span<Bell* const> bells, os::Milliseconds limit, ProcessId peer, Outcome outcome) {
  static constexpr std::chrono::milliseconds kFallback{2};

  // The peer is looked at first, so that what it did just before its end still counts.
  const auto test = [&]() -> std::optional<Status> {
    const bool peerEnded = peer != os::kNoProcess && !joined().isAlive(peer);
    const std::optional<Status> status = outcome();
    return !status && peerEnded ? Status::invalidProcess : status;
  };

  if (const auto status = test()) return *status;
  if (limit == os::kNoWait) return Status::timeout;
  const Deadline deadline(limit);

  for (Spinner spinner; spinner.spin();) {
    if (const auto status = test()) {
      spinner.succeeded();
      return *status;
    }
  }
  for (std::array<Watch, kMaxWatches> watches;;) {
    std::ranges::transform(bells, watches.begin(), &Bell::arm);
    if (const auto status = test()) return *status;
    const RealLimit remaining = deadline.remaining();
    if (remaining && *remaining <= Nanoseconds::zero()) return Status::timeout;
    sleepOnAny(std::span(watches).first(bells.size()), remaining, kFallback);
    // Arming again would cost the next ringer a system call.
    if (const auto status = test()) return *status;
  }
}

template <class Outcome>
Status await(Bell& bell, os::Milliseconds limit, ProcessId peer, Outcome outcome) {
  return await(std::array{&bell}, limit, peer, outcome);
}

}  // namespace kova::arena
