// The entries through which the monitor keeps its registry of resource managers.
#include <mutex>

#include "common/global_area.h"
#include "common/rm_registry.h"
#include "kova/state.h"

namespace {

constexpr int16_t kNoRoom = -1;

std::mutex registryMutex;
kova::Far<kova::QrnRmRegistry> registryAddress;

}  // namespace

uint16_t _QrnInitData(const void* globalArea) {
  if (globalArea == nullptr) return 0;
  const std::scoped_lock lock(registryMutex);
  // Stored even when null, so that later registrations are refused and do not go to an earlier
  // registry.
  registryAddress = static_cast<const kova::QrnGlobalArea*>(globalArea)->resourceManagers;
  kova::QrnRmRegistry* registry = registryAddress.get();
  if (registry == nullptr) return 0;
  // Starting again drops the earlier entries by count alone.
  registry->count = 0;
  return registryAddress.selector();
}

int16_t _QrnRegisterRM(const char* name, uint32_t firstValue, uint32_t secondValue) {
  using ManagerName = decltype(kova::ResourceManagerEntry::name);
  const std::scoped_lock lock(registryMutex);
  kova::QrnRmRegistry* registry = registryAddress.get();
  // The count is also the index of the next free entry.
  if (name == nullptr || registry == nullptr || registry->count >= registry->entries.size()) return kNoRoom;
  // Takes a fixed number of characters without looking for a zero byte, so the caller must supply
  // a name of full width.
  registry->entries[registry->count] = {ManagerName(std::string_view(name, ManagerName::size())), firstValue,
                                        secondValue, 0};
  registry->count += 1;
  return 0;
}
