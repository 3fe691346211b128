#include "monitor/kova/in_process.h"

#include <fmt/core.h>

#include <future>
#include <stdexcept>

#include "monitor/core/dispatcher.h"
#include "monitor/kova/assembly.h"

namespace kova::monitor {
namespace {

// The task's states go last to first, after its commit or rollback, and this is its first.
class Ending : public TaskState {
 public:
  Ending(const Task& task, InProcessMonitor::Ended ended) : task_(task), ended_(std::move(ended)) {}
  ~Ending() override { ended_(task_.abendCode()); }

  Ending(const Ending&) = delete;
  Ending& operator=(const Ending&) = delete;

 private:
  const Task& task_;
  InProcessMonitor::Ended ended_;
};

}  // namespace

InProcessMonitor::InProcessMonitor(const std::function<void(Monitor&)>& complete)
    : monitor_(std::make_unique<Monitor>()) {
  assemble(*monitor_);
  if (complete) complete(*monitor_);

  // Shared: this thread may go on while the monitor's is still inside set_value.
  const auto ready = std::make_shared<std::promise<void>>();
  std::future<void> readiness = ready->get_future();
  thread_ = std::thread([this, ready] {
    bool isReady = false;
    try {
      monitor_->run([&] {
        isReady = true;
        ready->set_value();
      });
    } catch (...) {
      if (isReady) throw;
      ready->set_exception(std::current_exception());
    }
  });
  try {
    readiness.get();
  } catch (...) {
    thread_.join();
    throw;
  }
}

InProcessMonitor::~InProcessMonitor() {
  monitor_->requestStop(StopState::immediate);
  thread_.join();
}

void InProcessMonitor::start(TaskStart start, Ended ended) {
  const Name<4> tranId = start.tranId;
  start.body = [body = std::move(start.body), ended = std::move(ended)](Task& task) {
    task.state<Ending>(task, ended);
    body(task);
  };
  if (const StartResult result = monitor_->dispatcher().start(std::move(start)); result != StartResult::started) {
    throw std::runtime_error(fmt::format("Transaction {} did not start: {}", tranId.text(), whyNotStarted(result)));
  }
}

std::optional<Name<4>> InProcessMonitor::run(TaskStart start) {
  // Shared, as in the constructor: the task may still be inside set_value.
  const auto outcome = std::make_shared<std::promise<std::optional<Name<4>>>>();
  std::future<std::optional<Name<4>>> ended = outcome->get_future();
  this->start(std::move(start), [outcome](std::optional<Name<4>> abendCode) { outcome->set_value(abendCode); });
  return ended.get();
}

}  // namespace kova::monitor
