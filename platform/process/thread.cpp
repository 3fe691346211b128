#include "platform/process/thread.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <limits>
#include <memory>

#include "platform/arena/objects.h"
#include "platform/process/thread_record.h"

namespace kova::os {
namespace {

constexpr int kHighestLevel = 31;

thread_local ThreadRecord record;

std::array<std::atomic<bool>, std::numeric_limits<ThreadId>::max() + 1> idInUse;

// The lowest free id, or 0.
ThreadId takeId() {
  for (ThreadId id = 1; id != 0; ++id) {
    if (!idInUse[id].load(std::memory_order_relaxed) && !idInUse[id].exchange(true)) return id;
  }
  return 0;
}

void endThread(void*) {
  if (record.mutexesOwned != 0) arena::freeMutexesOf(record.givenId);
  idInUse[std::exchange(record.givenId, 0)].store(false);
}

// A key's destructor runs after those of the thread's C++ objects, which may still use mutexes, and does
// not run for a main thread that is about to go through the exit list.
void adoptId(ThreadId id) {
  static const pthread_key_t kEndOfThread = [] {
    pthread_key_t key{};
    pthread_key_create(&key, endThread);
    return key;
  }();
  record.givenId = id;
  pthread_setspecific(kEndOfThread, &record);
}

struct Start {
  std::function<void()> body;
  ThreadId id;
  Priority priority;
};

void* run(void* argument) {
  const std::unique_ptr<Start> start(static_cast<Start*>(argument));
  adoptId(start->id);
  record.priority = start->priority;
  start->body();
  return nullptr;
}

// Signals that are sent to the process are for the program's own threads. A new thread inherits this mask.
class ProcessSignalsBlocked {
 public:
  ProcessSignalsBlocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_BLOCK, &blocked, &before_);
  }
  ProcessSignalsBlocked(const ProcessSignalsBlocked&) = delete;
  ProcessSignalsBlocked& operator=(const ProcessSignalsBlocked&) = delete;
  ~ProcessSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_{};
};

}  // namespace

ThreadRecord& threadRecord() { return record; }

ThreadId currentThread() {
  if (record.givenId == 0) adoptId(takeId());
  return record.givenId;
}

Result<Thread> Thread::start(std::function<void()> body) {
  const ThreadId id = takeId();
  if (id == 0) return Status::tooManyThreads;
  auto start = std::make_unique<Start>(Start{std::move(body), id, record.priority});
  Thread thread;
  const ProcessSignalsBlocked blocked;
  if (pthread_create(&thread.native_, nullptr, run, start.get()) != 0) {
    idInUse[id].store(false);
    return Status::tooManyThreads;
  }
  std::ignore = start.release();
  thread.id_ = id;
  return thread;
}

void Thread::join() {
  if (id_ == 0 || pthread_equal(native_, pthread_self()) != 0) return detach();
  pthread_join(native_, nullptr);
  id_ = 0;
}

void Thread::detach() {
  if (std::exchange(id_, 0) != 0) pthread_detach(native_);
}

Priority priority() { return record.priority; }

Status setPriority(PriorityClass priorityClass, int delta) {
  if (priorityClass > PriorityClass::foreground) return Status::invalidPriorityClass;
  if (delta < -kHighestLevel || delta > kHighestLevel) return Status::invalidPriorityDelta;
  if (priorityClass != PriorityClass::unchanged) record.priority = {priorityClass, 0};
  record.priority.level = static_cast<std::uint8_t>(std::clamp(record.priority.level + delta, 0, kHighestLevel));
  return Status::ok;
}

}  // namespace kova::os
