// For what the monitor cannot start without.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace kova::monitor {

// Throws std::runtime_error, with a text for the operator, unless the status is ok.
inline void require(Status status, std::string_view what) {
  if (status == Status::ok) return;
  throw std::runtime_error("cannot set up " + std::string(what) + " (system code " + std::to_string(codeOf(status)) +
                           "). Check that /dev/shm has room, or choose another KOVA_MACHINE.");
}

template <class T>
T required(Result<T> result, std::string_view what) {
  require(result.status(), what);
  return *std::move(result);
}

}  // namespace kova::monitor
