// For a target whose bytes only a running monitor takes: the whole monitor inside the process, on the scratch
// system. A target makes one at its first input and keeps it for the rest, so inputs that change files or queues
// see what earlier ones left.
//
//   static HostedSystem& system = HostedSystem::once("file FILEA keyLength=2 recordLength=10");
//   system.run("CPMI", [&](monitor::Task& task) { ... });
#pragma once

#include <functional>
#include <optional>

#include "fuzz/support/scratch.h"
#include "monitor/kova/in_process.h"

namespace kova::fuzz {

class HostedSystem {
 public:
  // On the scratch system, which this makes. Returns when the monitor is ready.
  static HostedSystem& once(std::string_view definitions, std::string_view settings = "");

  [[nodiscard]] monitor::Monitor& core() { return monitor_->core(); }

  // Runs `body` as a task of transaction `tranId`, and returns when that has ended.
  void run(Name<4> tranId, const std::function<void(monitor::Task&)>& body) {
    monitor_->run({.tranId = tranId, .body = body});
  }

 private:
  HostedSystem(std::string_view definitions, std::string_view settings);

  std::optional<monitor::InProcessMonitor> monitor_;  // once the scratch system is there
};

}  // namespace kova::fuzz
