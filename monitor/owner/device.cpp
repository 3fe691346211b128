/*
 * Loads modules and looks up device paths for the devices, turning a failure into an exception
 * whose text also says what to do about it.
 */
#include "monitor/owner/device.h"

#include <stdexcept>

#include "platform/files/paths.h"
#include "platform/files/settings.h"

namespace kova::owner {

os::Module loadModule(std::string_view name) {
  os::Module module;
  if (module.load(name) != Status::ok) {
    throw std::runtime_error("cannot load " + std::string(name) + ": " + module.problem() + ". Run make again.");
  }
  return module;
}

std::string devicePath(std::string_view name) {
  const os::Settings settings = os::Settings::load();
  if (!settings.problem().empty()) throw std::runtime_error(settings.problem() + ". Correct that line.");
  // COM1, for example, is looked up as devices.COM1; a name without an entry falls through to the
  // throw.
  if (auto path = settings.path("devices." + std::string(name))) return *std::move(path);
  throw std::runtime_error(std::string(name) + " has no path. Give it one under [devices] in " + os::workDirectory() +
                           "/kova.toml.");
}

}  // namespace kova::owner
