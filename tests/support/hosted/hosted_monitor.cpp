#include "tests/support/hosted/hosted_monitor.h"

#include <cstdlib>

#include "monitor/core/dispatcher.h"
#include "monitor/kova/assembly.h"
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

}  // namespace

HostedMonitor::HostedMonitor(const std::map<std::string, Program>& programs) {
  initWorkDirectory();
  setenv("KOVAWRK", (workDirectory() + ";" + buildPath("test-programs")).c_str(), 1);
  monitor_ = std::make_unique<monitor::Monitor>();
  monitor::assemble(*monitor_);
  for (const auto& [name, program] : programs) {
    monitor_->programs().addBuiltIn(
        Name<8>(name), [body = program](monitor::Task& task, Bytes commarea) { runAsProgram(task, commarea, body); });
  }
  monitor_->programs().addBuiltIn(kLambda, [](monitor::Task& task, Bytes commarea) {
    runAsProgram(task, commarea, task.findState<Lambda>()->program);
  });
  thread_ = std::thread([this] { monitor_->run(); });
  if (!waitUntil([this] { return monitor_->global().phase == MonitorPhase::ready; })) std::abort();
}

HostedMonitor::~HostedMonitor() {
  monitor_->requestStop(StopState::immediate);
  thread_.join();
}

std::future<std::string> HostedMonitor::start(Program program) {
  const auto outcome = std::make_shared<std::promise<std::string>>();
  const auto body = [outcome, program = std::move(program)](monitor::Task& task) {
    task.state<Lambda>(program);
    std::optional<Name<4>> abendCode = task.runProgram(kLambda, {});
    if (!abendCode && !task.commit()) abendCode = monitor::kAbendCommitFailed;
    outcome->set_value(abendCode ? std::string(abendCode->text()) : std::string());
  };
  monitor_->dispatcher().start({.tranId = "TEST", .body = body});
  return outcome->get_future();
}

}  // namespace kova::test
