// The monitor's side of its dealings with the scheduler thread (expwatch), which admits tasks to their
// classes and keeps the time for starts that are not yet due. Any thread.
#pragma once

#include <array>
#include <condition_variable>
#include <list>
#include <mutex>

#include "common/global_area.h"
#include "common/interval_table.h"
#include "monitor/core/services.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/semaphore.h"

namespace kova::monitor {

class Monitor;
class Task;

class Scheduler {
 public:
  explicit Scheduler(Monitor& monitor);

  void start();

  // Once the global area shows that the monitor is stopping.
  void stop();

  void wake() const { intervalEvent_.post(); }

  // Waits for a place in the class, which the task keeps to its end. False when it was cancelled meanwhile.
  bool admit(Task& task, int taskClass);

 private:
  class Place;

  // Element k of the interval table stands for the task at the head of class k's line, so that tasks are
  // admitted in the order in which they came. Element 0 is always idle, which makes the scheduler ask for
  // the starts that are due.
  static constexpr std::size_t kElementCount = 1 + kTransactionClassCount;

  bool waitForPlace(Task& task, int taskClass);
  void givePlaceBack(int taskClass);
  IceAnswer listDueStarts(IceRequest& request);

  Monitor& monitor_;
  os::Event intervalEvent_;
  os::SharedBlock table_;
  os::SharedBlock exchange_;
  std::span<IceElement> elements_;
  std::array<os::Event, kElementCount> events_;
  bool started_ = false;

  std::mutex mutex_;
  std::condition_variable_any lineMoved_;
  std::array<std::list<const Task*>, kElementCount> lines_;
};

}  // namespace kova::monitor
