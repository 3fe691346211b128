// Starts tasks on pooled threads, and knows which are running. Any thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string_view>

#include "monitor/core/recycled_list.h"
#include "monitor/core/task.h"

namespace kova::monitor {

// remoteTransaction: defined to run on a partner system, which this monitor does not route to.
enum class StartResult { started, unknownTransaction, remoteTransaction, stopping };

// For a log line: "it is not defined", and the like.
std::string_view whyNotStarted(StartResult result);

class Dispatcher {
 public:
  explicit Dispatcher(Monitor& monitor);
  ~Dispatcher();

  // A transaction of the monitor's own, which needs no definition. Before the monitor starts.
  void addBuiltIn(Name<4> tranId, std::function<void(Task&)> body);

  // What `start` would answer. A transaction that is defined as remote cannot run here.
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

  StartResult lookUp(Name<4> tranId);
  void callWorkerAndUnlock(std::unique_lock<std::mutex>& lock);
  bool addWorker();
  void work(Worker& worker);
  void runNext(Worker& worker, std::unique_lock<std::mutex>& lock);

  Monitor& monitor_;
  std::map<Name<4>, std::function<void(Task&)>> builtIn_;
  std::mutex mutex_;
  std::condition_variable allDone_;
  RecycledList<TaskStart> waiting_;
  std::size_t unfinished_ = 0;  // waiting or running
  std::list<Worker> workers_;
  std::vector<Worker*> idle_;  // the latest is woken first, since its cache is warm
  std::uint32_t lastNumber_ = 0;
  bool isWorkerComing_ = false;
  bool closed_ = false;
  bool cancelling_ = false;
  bool ending_ = false;
};

}  // namespace kova::monitor
