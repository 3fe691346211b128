// Sleeping on words of shared memory. Zero bytes are a good Bell and a free Lock, and a process that
// is killed anywhere in here leaves both usable. Any thread of any process.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace kova::arena {

using Word = std::atomic<std::uint32_t>;
using Nanoseconds = std::chrono::nanoseconds;
using RealLimit = std::optional<Nanoseconds>;  // nothing: no limit

// Real time, whatever the speed of the machine's clock.
inline Nanoseconds realNow() { return std::chrono::steady_clock::now().time_since_epoch(); }

struct Watch {
  const Word* word;
  std::uint32_t seen;
};

inline constexpr std::size_t kMaxWatches = 128;

// These return at once when a word no longer holds what was seen, and may return for no reason.
// A kernel that cannot sleep on several words sleeps on the first, for at most `fallback`.
void sleepOn(Watch watch, RealLimit limit);
void sleepOnAny(std::span<const Watch> watches, RealLimit limit, Nanoseconds fallback);

// Tells sleepers to look again. A sleeper arms it, tests its condition and then sleeps on the watch;
// whoever changes the condition rings afterwards, which is free unless somebody has armed it.
class Bell {
 public:
  Watch arm() { return {&word_, word_.fetch_or(kArmed) | kArmed}; }

  void ring() {
    if ((word_.load() & kArmed) != 0) disarmAndWake();
  }

 private:
  static constexpr std::uint32_t kArmed = 1;

  void disarmAndWake();

  Word word_;
};

// Guards a few instructions' work in the arena. It holds its owner's process id, so that a waiter can
// take it from a process that has died.
class Lock {
 public:
  // Whether it was taken from the dead, whose work may be half done.
  bool lock();
  void unlock();

  [[nodiscard]] bool isHeld() const { return word_.load() != 0; }

 private:
  static constexpr std::uint32_t kContended = 0x8000'0000;

  bool lockContended(std::uint32_t self);

  Word word_;
};

// Tells the processor that this is a spin loop.
inline void relax() {
#if defined(__x86_64__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace kova::arena
