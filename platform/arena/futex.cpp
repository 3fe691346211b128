/*
 * Puts threads to sleep on shared words and wakes them, and builds Bell and Lock on that. The
 * futex calls are not marked private, since sleepers and wakers may be in different processes.
 * Sleeps may end early and report nothing, so callers test their condition again in a loop.
 */
#include "platform/arena/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/arena/machine.h"

namespace kova::arena {
namespace {

constexpr int kLockSpins = 100;

// A dead owner wakes nobody, nor does a woken waiter that is killed before it takes its turn.
constexpr std::chrono::milliseconds kOwnerCheckInterval{10};

timespec asTimespec(Nanoseconds time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  return {.tv_sec = seconds.count(), .tv_nsec = (time - seconds).count()};
}

}  // namespace

void sleepOn(Watch watch, RealLimit limit) {
  const timespec duration = asTimespec(limit.value_or(Nanoseconds{}));
  syscall(SYS_futex, watch.word, FUTEX_WAIT, watch.seen, limit ? &duration : nullptr);
}

void sleepOnAny(std::span<const Watch> watches, RealLimit limit, Nanoseconds fallback) {
  if (watches.size() == 1) return sleepOn(watches.front(), limit);

  // Holds at most kMaxWatches entries; the caller must not pass more.
  std::array<futex_waitv, kMaxWatches> list;
  std::ranges::transform(watches, list.begin(), [](const Watch& watch) {
    return futex_waitv{.val = watch.seen, .uaddr = reinterpret_cast<std::uintptr_t>(watch.word), .flags = FUTEX_32};
  });
  // futex_waitv wants a point in time on the monotonic clock, where FUTEX_WAIT takes a duration.
  const timespec deadline = asTimespec(realNow() + limit.value_or(Nanoseconds{}));
  const long woken =
      syscall(SYS_futex_waitv, list.data(), watches.size(), 0, limit ? &deadline : nullptr, CLOCK_MONOTONIC);
  if (woken < 0 && (errno == ENOSYS || errno == EPERM)) {
    // The other words go unwatched here, so the sleep is kept short: no limit with a fallback of
    // 200 ms sleeps 200 ms, a limit of 50 ms sleeps 50.
    sleepOn(watches.front(), std::min(limit.value_or(fallback), fallback));
  }
}

// The kernel adds and wakes in one step: a ringer killed between the two would leave sleepers under a
// bell that looks as if it had none.
void Bell::disarmAndWake() {
  // Adding 1 to an armed word clears the low bit and carries upwards, so 5 becomes 6, and a
  // sleeper that saw 5 but is not yet asleep returns at once.
  syscall(SYS_futex, &word_, FUTEX_WAKE_OP, INT_MAX, nullptr, &word_, FUTEX_OP(FUTEX_OP_ADD, 1, FUTEX_OP_CMP_EQ, 0));
}

bool Lock::lock() {
  std::uint32_t free = 0;
  return !word_.compare_exchange_strong(free, self()) && lockContended(self());
}

bool Lock::lockContended(std::uint32_t self) {
  for (int spin = 0; spin < kLockSpins; ++spin) {
    relax();
    std::uint32_t seen = word_.load(std::memory_order_relaxed);
    if (seen == 0 && word_.compare_exchange_strong(seen, self)) return false;
  }
  for (;;) {
    std::uint32_t seen = word_.load();
    if (seen == 0 || !joined().isAlive(seen & ~kContended)) {
      // Others may still be asleep, so the lock is taken with the contended bit and its unlock
      // wakes the next. A nonzero `seen` was a dead owner.
      if (word_.compare_exchange_strong(seen, self | kContended)) return seen != 0;
    } else if (word_.compare_exchange_strong(seen, seen | kContended)) {
      sleepOn({&word_, seen | kContended}, kOwnerCheckInterval);
    }
  }
}

void Lock::unlock() {
  // Clears the word whoever owns it, so only the holder may call this.
  if ((word_.exchange(0) & kContended) != 0) syscall(SYS_futex, &word_, FUTEX_WAKE, 1);
}

}  // namespace kova::arena
