/*
 * Loads modules and looks up entries in them. Each loaded module goes into a process-wide list
 * that is never destroyed, so the addresses handed out stay good until the process ends.
 */
#include "client/callbase/lazy_entry.h"

#include <deque>

#include "client/callbase/immortal.h"
#include "platform/files/module.h"

namespace kova {
namespace {

struct KeptModules {
  std::mutex mutex;
  // A deque, because adding at its end leaves the earlier modules in place, and callers hold
  // pointers to them.
  std::deque<os::Module> modules;
};

}  // namespace

Result<os::Module*> loadAndKeep(std::string_view name) {
  os::Module module;
  if (const Status status = module.load(name); status != Status::ok) return status;
  auto& kept = immortal<KeptModules>();
  const std::scoped_lock lock(kept.mutex);
  return &kept.modules.emplace_back(std::move(module));
}

Result<void*> loadEntry(std::string_view module, std::string_view entry) {
  const Result<os::Module*> loaded = loadAndKeep(module);
  if (!loaded) return loaded.status();
  void* address = (*loaded)->address(entry);
  // The module stays loaded even if it lacks the entry.
  if (address == nullptr) return Status::procedureNotFound;
  return address;
}

}  // namespace kova
