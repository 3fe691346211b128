// The 16-bit interface's semaphores and timers. Such a semaphore blocks its waiters while it is set,
// so it is an event seen the other way round: clear means posted. Any thread.
#pragma once

#include <string_view>

#include "platform/ipc/semaphore.h"
#include "platform/process/thread.h"

namespace kova::os {

class Semaphore16Handle : public Handle {
 public:
  using Handle::Handle;

  Status set() const;
  Status clear() const;
  Status wait(Milliseconds limit = kForever) const;  // until it is clear; semaphoreTimeout

  // For waitAny.
  [[nodiscard]] EventHandle event() const { return EventHandle(raw()); }

 protected:
  template <class>
  friend class Owned;
  Status dropReference() const { return Event(event()).close(); }
};

// A new one is clear.
class Semaphore16 : public Owned<Semaphore16Handle> {
 public:
  using Owned::Owned;

  static Result<Semaphore16> createSystem(std::string_view name);  // "\SEM\..."; alreadyExists
};

// Clears a semaphore once, after a delay, unless it is destroyed or replaced first.
class Timer {
 public:
  Timer() = default;
  static Result<Timer> start(Milliseconds delay, Semaphore16Handle semaphore);

  Timer(Timer&&) = default;
  Timer& operator=(Timer&&) = default;
  ~Timer() { stop(); }

  void stop();

 private:
  Event stopped_;
  Thread thread_;
};

}  // namespace kova::os
