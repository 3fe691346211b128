// The whole monitor inside the test's own process (link test_hosted), so that a transaction program can be
// a lambda with expectations in it. Definitions that it is to start with come first: see define().
//
//   HostedMonitor monitor;
//   EXPECT_EQ(monitor.run([](command::Task& task) { task.deleteQueue("NONE"); }), "AEYH");
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "monitor/core/monitor.h"
#include "resdef/command/task.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {

using Program = std::function<void(command::Task&)>;

class HostedMonitor {
 public:
  // `programs` can be linked to, transferred to and named by transactions. Returns when the monitor is ready.
  explicit HostedMonitor(const std::map<std::string, Program>& programs = {});

  // An immediate shutdown.
  ~HostedMonitor();

  // Runs `program` as a task of transaction TEST. The result is its abend code, or empty; it comes when
  // the task's changes have been committed or undone.
  std::string run(Program program) { return start(std::move(program)).get(); }
  std::future<std::string> start(Program program);

  [[nodiscard]] monitor::Monitor& core() { return *monitor_; }

 private:
  std::unique_ptr<monitor::Monitor> monitor_;
  std::thread thread_;
};

}  // namespace kova::test
