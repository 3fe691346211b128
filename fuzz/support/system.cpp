#include "fuzz/support/system.h"

#include <cstdio>
#include <cstdlib>
#include <future>

#include "monitor/core/dispatcher.h"
#include "monitor/kova/assembly.h"

namespace kova::fuzz {

HostedSystem& HostedSystem::once(std::string_view definitions, std::string_view settings) {
  static HostedSystem* const kSystem = new HostedSystem(definitions, settings);
  return *kSystem;
}

// The monitor is never stopped: the fuzzer ends the process with it running.
HostedSystem::HostedSystem(std::string_view definitions, std::string_view settings) {
  scratchSystem(definitions, settings);
  monitor_ = std::make_unique<monitor::Monitor>();
  monitor::assemble(*monitor_);
  thread_ = std::thread([this] { monitor_->run(); });
  while (monitor_->global().phase != MonitorPhase::ready) std::this_thread::yield();

  // The monitor's log would drown what the fuzzer says.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

void HostedSystem::run(Name<4> tranId, const std::function<void(monitor::Task&)>& body) {
  std::promise<void> ended;
  monitor_->dispatcher().start({.tranId = tranId, .body = [&](monitor::Task& task) {
                                  const std::unique_ptr<std::promise<void>, void (*)(std::promise<void>*)> end(
                                      &ended, [](std::promise<void>* promise) { promise->set_value(); });
                                  body(task);
                                }});
  ended.get_future().wait();
}

}  // namespace kova::fuzz
