/*
 * Finds a module by its name, loads it with dlopen and looks up its entries with dlsym; a Module
 * owns at most one handle and closes it when destroyed.
 */
#include "platform/files/module.h"

#include <dlfcn.h>

#include "platform/base/text.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"

namespace kova::os {

std::optional<std::string> findModule(std::string_view name) {
  if (name.find_first_of("\\/:") != std::string_view::npos) {
    return fileExists(name) ? std::optional(hostPath(name)) : std::nullopt;
  }
  // "callrout" and "CallRout.dll" both become CALLROUT.
  std::string stem = upperCased(name);
  if (stem.ends_with(".DLL")) stem.resize(stem.rfind('.'));
  if (auto own = searchWorkDirectories(stem + ".DLL")) return own;
  for (const std::string& installed : {"/programs/" + stem + ".DLL", "/lib/lib" + lowerCased(stem) + ".so"}) {
    if (fileExists(installRoot() + installed)) return installRoot() + installed;
  }
  return std::nullopt;
}

Module::~Module() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

// The old module is released first, so it is gone even when the new one is not found.
Status Module::load(std::string_view name) {
  *this = Module();
  const auto path = findModule(name);
  if (!path) {
    problem_ = std::string(name) + " is neither in a KOVAWRK directory nor installed";
    return Status::moduleNotFound;
  }
  // RTLD_NOW makes a missing function symbol fail here rather than at its first call.
  handle_ = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  problem_ = handle_ != nullptr ? "" : ::dlerror();
  return handle_ != nullptr ? Status::ok : Status::badExecutable;
}

void* Module::address(std::string_view name) const {
  return handle_ != nullptr ? ::dlsym(handle_, std::string(name).c_str()) : nullptr;
}

}  // namespace kova::os
