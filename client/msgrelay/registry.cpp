#include <algorithm>
#include <array>
#include <mutex>

#include "client/callbase/immortal.h"
#include "client/msgrelay/msgrelay.h"
#include "client/thunkaid/call_trace.h"
#include "platform/base/text.h"
#include "platform/ipc/memory.h"

namespace kova::msgrelay {
namespace {

constexpr std::string_view kRegistryName = R"(\SHAREMEM\MSGRELAY\SYSARRAY)";
constexpr std::string_view kRegistryMutexName = R"(\SEM32\MSGRELAY\SYSARRAY)";

struct SysRegEntry {
  Name<4> sysId;  // zeros end the list
  Name<8> sysName;
  Le32 pid;
};

using RegistryTable = std::array<SysRegEntry, 256>;
static_assert(sizeof(RegistryTable) == 4096);

using Entries = std::span<SysRegEntry>;

// At most N characters of a C string, filled with zero bytes.
template <std::size_t N>
Name<N> zeroPadded(const char* text) {
  return Name<N>::zeroPadded(leadingText(text, N));
}

// Keeps the list packed.
template <class Test>
Entries removeIf(Entries entries, Test test) {
  const auto removed = std::ranges::remove_if(entries, test);
  std::ranges::fill(removed, SysRegEntry{});
  return entries.first(entries.size() - removed.size());
}

// A process keeps the registry open once it has found it, since every call looks into it. So the
// registry can outlast the monitors, and one in which none is left counts as missing.
class Registry {
 public:
  RelayCode add(Name<8> name, Name<4> id) {
    const std::scoped_lock lock(mutex_);
    if (!attach(os::SharedBlock::openOrCreate(kRegistryName, sizeof(RegistryTable)))) return RELAY_RC_FAILED;
    const os::MutexLock tableLock(tableMutex_);
    const std::size_t used = liveEntries().size();
    if (!tableLock || used == table().size()) return RELAY_RC_FAILED;
    registered_ = {id, name, os::currentProcess()};
    table()[used] = registered_;
    return RELAY_RC_OK;
  }

  void remove() {
    const std::scoped_lock lock(mutex_);
    if (registered_.pid != os::currentProcess()) return;
    const os::MutexLock tableLock(tableMutex_);
    removeIf(liveEntries(), [this](const SysRegEntry& entry) {
      return entry.sysId == registered_.sysId && entry.pid == registered_.pid;
    });
  }

  // Gives the first entry that passes `test`, or an empty one and the reason.
  template <class Test>
  std::pair<RelayCode, SysRegEntry> find(Test test) {
    const std::scoped_lock lock(mutex_);
    if (attachedBy_ != os::currentProcess() && !attach(os::SharedBlock::open(kRegistryName))) {
      return {RELAY_RC_NO_REGISTRY, {}};
    }
    const os::MutexLock tableLock(tableMutex_);
    const Entries entries = liveEntries();
    if (const auto found = std::ranges::find_if(entries, test); found != entries.end()) return {RELAY_RC_OK, *found};
    return {entries.empty() && registered_.pid != attachedBy_ ? RELAY_RC_NO_REGISTRY : RELAY_RC_NOT_FOUND, {}};
  }

  std::pair<RelayCode, SysRegEntry> at(std::size_t position) {
    const auto [code, entry] = find([&position](const SysRegEntry&) { return position-- == 0; });
    return {code == RELAY_RC_OK ? RELAY_RC_OK : RELAY_RC_NO_REGISTRY, entry};
  }

 private:
  bool attach(Result<os::SharedBlock> block) {
    if (block->as<RegistryTable>() == nullptr) return false;
    if (os::Mutex::openOrCreate(kRegistryMutexName).moveTo(tableMutex_) != Status::ok) return false;
    block_ = std::move(*block);
    attachedBy_ = os::currentProcess();
    return true;
  }

  RegistryTable& table() { return *block_.as<RegistryTable>(); }

  // A monitor that was killed could not remove its entry.
  Entries liveEntries() {
    const auto end = std::ranges::find(table(), Name<4>{}, &SysRegEntry::sysId);
    return removeIf({table().begin(), end}, [](const SysRegEntry& entry) { return !os::isAlive(entry.pid); });
  }

  std::mutex mutex_;
  os::ProcessId attachedBy_ = os::kNoProcess;
  os::SharedBlock block_;
  os::Mutex tableMutex_;
  SysRegEntry registered_{};
};

Registry& registry() { return immortal<Registry>(); }

}  // namespace
}  // namespace kova::msgrelay

namespace kova {

using msgrelay::registry;
using msgrelay::SysRegEntry;
using msgrelay::zeroPadded;

RelayCode Relay_RegisterSystem(const char* name, const char* id) {
  return traced("91301", "91302", [&] {
    const RelayCode code = registry().add(zeroPadded<8>(name), zeroPadded<4>(id));
    if (code == RELAY_RC_OK) os::addExitRoutine(Relay_ExitProc);
    return code;
  });
}

void Relay_DeregisterSystem() {
  traceCall(trace_class::kEvent, "91303");
  registry().remove();
  os::removeExitRoutine(Relay_ExitProc);
}

void Relay_ExitProc() { Relay_DeregisterSystem(); }

RelayCode Relay_GetKovaSysName(std::uint16_t position, Name<8>* name, Name<4>* id) {
  const auto [code, entry] = registry().at(position);
  *name = entry.sysName;
  *id = entry.sysId;
  return code;
}

RelayCode Relay_GetKovaSysId(std::uint16_t position, Name<4>* id) {
  Name<8> name;
  return Relay_GetKovaSysName(position, &name, id);
}

RelayCode Relay_GetKovaProcessId(const char* name, Name<4>* id, os::ProcessId* process) {
  const Name<8> wanted = zeroPadded<8>(name);
  const auto [code, entry] = registry().find([&](const SysRegEntry& system) { return system.sysName == wanted; });
  *id = entry.sysId;
  *process = entry.pid;
  traceCall(trace_class::kEvent, "91Z01", code, entry.pid);
  return code;
}

RelayCode Relay_GetKovaSessionId(const char* id, os::ProcessId* process) {
  const Name<4> wanted = zeroPadded<4>(id);
  const auto [code, entry] = registry().find([&](const SysRegEntry& system) { return system.sysId == wanted; });
  *process = entry.pid;
  traceCall(trace_class::kEvent, "91Z02", code, entry.pid);
  return code;
}

}  // namespace kova
