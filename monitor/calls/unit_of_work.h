// Runs the calls of one unit of work in a task, whichever way they reached the monitor.
#pragma once

#include <mutex>
#include <vector>

#include "common/external_call.h"
#include "monitor/core/recycled_list.h"
#include "monitor/core/task.h"
#include "platform/process/process.h"

namespace kova::monitor {

// The task's own copy of a request, which becomes the answer.
struct Call {
  EciParmBlock block;
  std::vector<Byte> commarea;
};

// The application, as the task that serves it sees it.
class Caller {
 public:
  virtual ~Caller() = default;

  [[nodiscard]] virtual os::ProcessId process() const = 0;

  // False once the caller has ended, or has been told that its time is up.
  virtual bool isWaiting() = 0;

  // The same; but after a yes the caller gets no other answer than the task's.
  virtual bool holdTimeLimit() = 0;

  // For every call, also one that nobody waits for any more.
  virtual void answer(const Call& call, CallCode code, bool unitGoesOn) = 0;

  // False when no further call will come, or the task was cancelled.
  virtual bool awaitNext(Task& task, Call& call) = 0;
};

// Any thread.
class UnitsOfWork {
 public:
  // Returns when the unit has been committed or rolled back. Should the caller die, the task is cancelled.
  // `call` comes with the first request, takes each later one in turn, and is left with the last answer.
  void run(Task& task, Caller& caller, Call& call);

 private:
  struct Running {
    os::ProcessId caller = os::kNoProcess;
    Task* task = nullptr;
  };

  void cancelTasksOf(os::ProcessId process);

  std::mutex mutex_;
  RecycledList<Running> running_;
  os::DeathWatch deathWatch_{[this](os::ProcessId process) { cancelTasksOf(process); }};
};

}  // namespace kova::monitor
