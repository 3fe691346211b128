/*
 * Runs transaction programs written as lambdas inside a monitor in the test's own process. Named
 * programs are registered while the monitor is being constructed. A lambda given to start()
 * travels as task state to the one built-in LAMBDA, and its abend code comes back through a
 * future.
 */
#include "tests/support/hosted/hosted_monitor.h"

#include <cstdlib>
#include <memory>

#include "tests/support/machine.h"

namespace kova::test {
namespace {

constexpr Name<8> kLambda = "LAMBDA";

// What the program LAMBDA runs in this task.
struct Lambda : monitor::TaskState {
  explicit Lambda(Program body) : program(std::move(body)) {}
  Program program;
};

void runAsProgram(monitor::Task& task, Bytes commarea, const Program& program) {
  command::runProgram(&task.block(), commarea.data(), program);
}

void addPrograms(monitor::Monitor& monitor, const std::map<std::string, Program>& programs) {
  for (const auto& [name, program] : programs) {
    // The lambda keeps its own copy of the program, since the map may be a temporary of the
    // caller.
    monitor.programs().addBuiltIn(
        Name<8>(name), [body = program](monitor::Task& task, Bytes commarea) { runAsProgram(task, commarea, body); });
  }
  monitor.programs().addBuiltIn(kLambda, [](monitor::Task& task, Bytes commarea) {
    runAsProgram(task, commarea, task.findState<Lambda>()->program);
  });
}

std::string textOf(std::optional<Name<4>> abendCode) {
  return abendCode ? std::string(abendCode->text()) : std::string();
}

}  // namespace

HostedMonitor::HostedMonitor(const std::map<std::string, Program>& programs) {
  initWorkDirectory();
  // workDirectory() remembers its first answer, so it still gives the bare directory once the
  // variable holds two paths.
  setenv("KOVAWRK", (workDirectory() + ";" + buildPath("test-programs")).c_str(), 1);
  monitor_.emplace([&programs](monitor::Monitor& monitor) { addPrograms(monitor, programs); });
}

std::future<std::string> HostedMonitor::start(Program program) {
  const auto outcome = std::make_shared<std::promise<std::string>>();
  std::future<std::string> ended = outcome->get_future();
  const auto body = [program = std::move(program)](monitor::Task& task) {
    // The state must be set before LAMBDA runs, because LAMBDA dereferences what findState gives
    // without a check.
    task.state<Lambda>(program);
    task.runProgram(kLambda, {});
  };
  monitor_->start({.tranId = "TEST", .body = body},
                  [outcome](std::optional<Name<4>> abendCode) { outcome->set_value(textOf(abendCode)); });
  return ended;
}

std::string HostedMonitor::runTask(monitor::TaskStart start) { return textOf(monitor_->run(std::move(start))); }

}  // namespace kova::test
