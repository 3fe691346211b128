// How the monitor answers a request to install a terminal, in EpiInstallArea::result. Any thread.
#pragma once

#include <cstdint>

namespace kova {

enum class InstallResult : std::uint16_t {
  installed = 0,
  unknownTerminal = 1,  // or model
  inUse = 2,
  tooLarge = 3,  // more cells than a 12-bit address can name
  outOfService = 4,
  badRequest = 5,
  stopping = 6,
};

}  // namespace kova
