// The whole monitor inside the test's own process (link test_hosted), so that a transaction program can be
// a lambda with expectations in it. Definitions that it is to start with come first: see define().
//
//   HostedMonitor monitor;
//   EXPECT_EQ(monitor.run([](command::Task& task) { task.deleteQueue("NONE"); }), "AEYH");
#pragma once

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>

#include "monitor/kova/in_process.h"
#include "resdef/command/task.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {

using Program = std::function<void(command::Task&)>;

class HostedMonitor {
 public:
  // `programs` can be linked to, transferred to and named by transactions. Returns when the monitor is ready.
  explicit HostedMonitor(const std::map<std::string, Program>& programs = {});

  // Runs `program` as a task of transaction TEST. The result is its abend code, or empty; it comes when
  // the task's changes have been committed or undone.
  std::string run(Program program) { return start(std::move(program)).get(); }
  std::future<std::string> start(Program program);

  // Runs a task of the core's own, whose `start.body` takes the place of a program. The result is as for run().
  std::string runTask(monitor::TaskStart start);

  [[nodiscard]] monitor::Monitor& core() { return monitor_->core(); }

 private:
  std::optional<monitor::InProcessMonitor> monitor_;  // once the work directory is there
};

}  // namespace kova::test
