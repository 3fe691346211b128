// Threads, their 16-bit ids and their priorities. Any thread, also one that the platform did not start.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/base/status.h"

namespace kova::os {

// From 1, and unique among the running threads of one process.
using ThreadId = std::uint16_t;

ThreadId currentThread();

// A running thread, which is waited for when this goes. Mutexes that a thread still owns at its end come free.
class Thread {
 public:
  Thread() = default;
  static Result<Thread> start(std::function<void()> body);

  Thread(Thread&& other) noexcept : native_(std::exchange(other.native_, 0)), id_(std::exchange(other.id_, 0)) {}
  Thread& operator=(Thread&& other) noexcept {
    std::swap(native_, other.native_);
    std::swap(id_, other.id_);
    return *this;
  }
  ~Thread() { join(); }

  // Waits for its end. A thread that joins itself is detached instead.
  void join();

  // Lets it run on by itself.
  void detach();

  [[nodiscard]] ThreadId id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  unsigned long native_ = 0;
  ThreadId id_ = 0;
};

enum class PriorityClass : std::uint8_t { unchanged = 0, idle = 1, regular = 2, timeCritical = 3, foreground = 4 };

// Priorities are only recorded: raising a real one takes a privilege, and lowering it cannot be undone.
struct Priority {
  PriorityClass priorityClass = PriorityClass::regular;
  std::uint8_t level = 0;  // 0 to 31

  // As traces show it.
  [[nodiscard]] constexpr std::uint16_t word() const {
    return static_cast<std::uint16_t>(static_cast<unsigned>(priorityClass) << 8 | level);
  }
  friend bool operator==(const Priority&, const Priority&) = default;
};

// The calling thread's.
Priority priority();

// `delta`, from -31 to 31, counts from level 0 of a class that is named, else from the present level.
Status setPriority(PriorityClass priorityClass, int delta);

}  // namespace kova::os
