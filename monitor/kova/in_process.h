// The assembled monitor on a thread of this process, for a program that starts tasks of its own and looks into the
// core: the tests that run a lambda as a transaction program, and the fuzz targets whose bytes only a running monitor
// takes. Construct and destroy it on one thread; start tasks from any.
//
//   InProcessMonitor monitor;
//   const std::optional<Name<4>> abendCode = monitor.run({.tranId = "TEST", .body = [](Task& task) { ... }});
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "monitor/core/monitor.h"
#include "monitor/core/task.h"

namespace kova::monitor {

class InProcessMonitor {
 public:
  // On the machine and work directory that the environment names. `complete` may add to the assembled monitor
  // before it starts. Returns when the monitor is ready, and throws what its start threw.
  explicit InProcessMonitor(const std::function<void(Monitor&)>& complete = {});

  // An immediate shutdown.
  ~InProcessMonitor();

  InProcessMonitor(const InProcessMonitor&) = delete;
  InProcessMonitor& operator=(const InProcessMonitor&) = delete;

  [[nodiscard]] Monitor& core() { return *monitor_; }

  // Starts a task that runs `start.body`, and tells `ended`, on the task's thread, its abend code or nothing once
  // its changes have been committed or undone. Throws if the monitor refuses the task.
  using Ended = std::function<void(std::optional<Name<4>> abendCode)>;
  void start(TaskStart start, Ended ended);

  // The same, and returns that abend code.
  std::optional<Name<4>> run(TaskStart start);

 private:
  std::unique_ptr<Monitor> monitor_;
  std::thread thread_;
};

}  // namespace kova::monitor
