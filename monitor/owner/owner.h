// `kova terminal`: this process becomes the owner of one defined terminal.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "monitor/owner/device.h"

namespace kova::owner {

// Serves the terminal until the operator leaves or the monitor ends it, and returns what to tell the operator
// then. Without an id it takes the first free one of the device's usual terminals. Throws std::runtime_error with what
// went wrong and what to do. Either way the device has been given back. To be called before the process has other
// threads, since it takes SIGINT, SIGTERM and SIGHUP for itself.
std::string ownTerminal(std::unique_ptr<Device> device, std::optional<Name<4>> termId);

}  // namespace kova::owner
