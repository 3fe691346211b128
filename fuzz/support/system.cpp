#include "fuzz/support/system.h"

#include <cstdio>
#include <cstdlib>

namespace kova::fuzz {

// The monitor is never stopped: the fuzzer ends the process with it running.
HostedSystem& HostedSystem::once(std::string_view definitions, std::string_view settings) {
  static HostedSystem* const kSystem = new HostedSystem(definitions, settings);
  return *kSystem;
}

HostedSystem::HostedSystem(std::string_view definitions, std::string_view settings) {
  scratchSystem(definitions, settings);
  monitor_.emplace();

  // The monitor's log would drown what the fuzzer says.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

}  // namespace kova::fuzz
