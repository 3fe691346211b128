// Starts tasks on pooled threads, and knows which are running. Any thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>

#include "monitor/core/task.h"

namespace kova::monitor {

enum class StartResult { started, unknownTransaction, disabled, stopping, noThread };

class Dispatcher {
 public:
  explicit Dispatcher(Monitor& monitor);
  ~Dispatcher();

  // A transaction of the monitor's own, which needs no definition. Before the monitor starts.
  void addBuiltIn(Name<4> tranId, std::function<void(Task&)> body);

  // What `start` would answer for that transaction, but for the want of a thread.
  StartResult check(Name<4> tranId);

  // Does not wait for the task. Unless it is started, its facility is neither attached nor detached.
  StartResult start(TaskStart start);

  // Shows every running task to `visitor`, which must be brief and must not call the dispatcher.
  void visit(const std::function<void(Task&)>& visitor);

  // For the shutdown: refuses further tasks; cancels all; waits until none is left.
  void close();
  void cancelAll();
  bool waitUntilIdle(std::chrono::milliseconds limit);

 private:
  struct Worker;

  void work(Worker& worker);

  Monitor& monitor_;
  std::map<Name<4>, std::function<void(Task&)>> builtIn_;
  std::mutex mutex_;
  std::condition_variable allIdle_;
  std::list<Worker> workers_;
  std::vector<Worker*> idle_;
  std::uint32_t lastNumber_ = 0;
  bool closed_ = false;
};

}  // namespace kova::monitor
