// Event and mutex semaphores. A semaphore lives as long as some process has it open. Its handle works
// in any process, opened or not; whoever waits on one that goes is woken with invalidHandle.
// Names start with "\SEM32\"; case does not matter, and '/' is '\'. Any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/ipc/handle.h"
#include "platform/process/clock.h"
#include "platform/process/process.h"

namespace kova::os {

class EventHandle : public Handle {
 public:
  using Handle::Handle;

  // Releases every waiter, even if it is reset at once. alreadyPosted is no failure: the post is counted.
  Status post() const;

  // ok, or alreadyReset, which is no failure. `posts` gets the number of posts since the last reset.
  Status reset(std::uint32_t* posts = nullptr) const;

  // ok once it is posted, which it stays; timeout; or invalidProcess as soon as `peer` has ended.
  Status wait(Milliseconds limit = kForever, ProcessId peer = kNoProcess) const;

  // Posts since the last reset.
  [[nodiscard]] Result<std::uint32_t> postCount() const;
  [[nodiscard]] bool isPosted() const { return *postCount() != 0; }

 protected:
  template <class>
  friend class Owned;
  Status dropReference() const;
};

enum class EventState { reset, posted };

class Event : public Owned<EventHandle> {
 public:
  using Owned::Owned;

  static Result<Event> create(EventState state = EventState::reset);
  static Result<Event> create(std::string_view name, EventState state = EventState::reset);  // duplicateName
  static Result<Event> open(std::string_view name);                                          // semaphoreNotFound
  static Result<Event> open(EventHandle handle);                                             // invalidHandle
};

inline constexpr std::size_t kMaxWaitAny = 64;

// The position of the first of `events` that is posted. Fails as EventHandle::wait does.
Result<std::size_t> waitAny(std::span<const EventHandle> events, Milliseconds limit = kForever,
                            ProcessId peer = kNoProcess);

// Owned by a thread, which may request it again. It comes free when that thread or its process ends.
class MutexHandle : public Handle {
 public:
  using Handle::Handle;

  Status request(Milliseconds limit = kForever) const;  // timeout
  Status unlock() const;                                // notOwner

 protected:
  template <class>
  friend class Owned;
  Status dropReference() const;
};

enum class MutexState { free, owned };

class Mutex : public Owned<MutexHandle> {
 public:
  using Owned::Owned;

  static Result<Mutex> create(MutexState state = MutexState::free);
  static Result<Mutex> create(std::string_view name, MutexState state = MutexState::free);  // duplicateName
  static Result<Mutex> open(std::string_view name);                                         // semaphoreNotFound
  static Result<Mutex> open(MutexHandle handle);                                            // invalidHandle
  static Result<Mutex> openOrCreate(std::string_view name);
};

// Owns a mutex for a scope, if it could be had.
class [[nodiscard]] MutexLock {
 public:
  explicit MutexLock(MutexHandle mutex, Milliseconds limit = kForever) : mutex_(mutex), status_(mutex.request(limit)) {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  ~MutexLock() {
    if (*this) mutex_.unlock();
  }

  [[nodiscard]] Status status() const { return status_; }
  explicit operator bool() const { return status_ == Status::ok; }

 private:
  MutexHandle mutex_;
  Status status_;
};

static_assert(Record<EventHandle> && sizeof(EventHandle) == 4);
static_assert(Record<MutexHandle> && sizeof(MutexHandle) == 4);

}  // namespace kova::os
