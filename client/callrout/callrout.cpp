#include "client/callrout/callrout.h"

#include <atomic>
#include <limits>
#include <string>

#include "client/callbase/block_rules.h"
#include "client/callbase/lazy_entry.h"
#include "client/callstub/callstub.h"
#include "client/msgrelay/msgrelay.h"
#include "client/thunkaid/call_trace.h"
#include "platform/base/text.h"
#include "platform/far/accessible.h"
#include "platform/files/paths.h"
#include "platform/process/thread.h"

namespace kova::callrout {
namespace {

constexpr std::size_t kMaxListSize = 32767;

constinit LazyEntry<decltype(ECIST_INIT)> stubEntry("CALLSTUB.DLL", "ECIST_INIT");
constinit LazyEntry<CallCode(EciBasicBlock*)> relayEntry("RELAY16.DLL", "THEREALENTRYPOINT");
constinit std::atomic<bool> stubWasUsed = false;

// One bit for each unit of work that is open on relay16. A monitor may register while one is, and the stub
// knows nothing of it.
constinit std::atomic<std::uint32_t> relayedUnits = 0;

// 0 for a call that names no unit.
std::uint32_t unitBit(const EciParmBlock& block) {
  constexpr std::int32_t kSoleSlot = 1;
  const CallKind kind = callKind(block.callType);
  if (kind.collects() || kind.purpose == CallKind::Purpose::status) return 0;
  const std::int32_t slot = kind.usesSoleSlot() ? kSoleSlot : block.uowToken.value();
  return slot > 0 && slot < std::numeric_limits<std::uint32_t>::digits ? 1U << slot : 0;
}

// It exists while the thread makes a call with an extended block.
Result<os::Event> markCallInProgress() {
  return os::Event::create(R"(\SEM32\CallBack_Process_)" + std::to_string(os::currentProcess()) +
                           R"(\Callback_Thread_)" + std::to_string(os::currentThread()));
}

template <std::size_t N>
bool isUnnamed(const Name<N>& name) {
  return name[0] == '\0' || name.isBlank();
}

RelayCode chooseByName(EciParmBlock& block) {
  Name<8> name(upTo(block.sysName.view(), '\0'));
  Name<4> id;
  os::ProcessId process = os::kNoProcess;
  const bool takesFirst = name.isBlank();
  const RelayCode code =
      takesFirst ? Relay_GetKovaSysName(0, &name, &id) : Relay_GetKovaProcessId(name.chars.data(), &id, &process);
  if (code != RELAY_RC_OK) return code;
  if (takesFirst) block.sysName = name;
  block.sysId = id;
  return RELAY_RC_OK;
}

// An id that is not registered stands for the first system, as none does.
RelayCode chooseById(EciParmBlock& block) {
  os::ProcessId process = os::kNoProcess;
  if (!isUnnamed(block.sysId) && Relay_GetKovaSessionId(block.sysId.chars.data(), &process) == RELAY_RC_OK) {
    return RELAY_RC_OK;
  }
  Name<4> first;
  const RelayCode code = Relay_GetKovaSysId(0, &first);
  if (code == RELAY_RC_OK) block.sysId = first;
  return code;
}

// A process has one transport. In a monitor's process the listener reads it, so the stub would get no answer.
bool isOwnSystem(Name<4> sysId) {
  os::ProcessId process = os::kNoProcess;
  return static_cast<std::uint16_t>(_QrnGetKovaPid()) == os::currentProcess() &&
         Relay_GetKovaSessionId(sysId.chars.data(), &process) == RELAY_RC_OK && process == os::currentProcess();
}

CallCode callStub(EciParmBlock& block, CallerWidth width) {
  const auto entry = stubEntry.get();
  if (!entry) {
    traceCall(trace_class::kError, "91N03", entry.status());
    return systemError(block, entry.status());
  }
  return (*entry)(&block, width);
}

CallCode callRelay(EciParmBlock& block) {
  const auto entry = relayEntry.get();
  traceCall(entry ? trace_class::kEvent : trace_class::kError, "91N04", entry.status());
  if (!entry) return XC_RC_NO_MONITOR;

  const std::uint32_t continued = unitBit(block);
  const CallCode code = (*entry)(&block);
  if (code == XC_RC_OK && block.extendMode == ExtendMode::keep) {
    relayedUnits |= unitBit(block);
  } else if (code == XC_RC_OK || block.uowToken == 0 || code == XC_RC_BAD_TOKEN) {
    relayedUnits &= ~continued;
  }
  return code;
}

// A monitor that has gone leaves answers and units of work behind, which only the stub knows of.
std::optional<CallCode> settleEarlierWork(EciParmBlock& block, CallerWidth width) {
  const CallKind kind = callKind(block.callType);
  if (!stubWasUsed) return std::nullopt;
  if (!kind.collects()) return block.uowToken != 0 ? std::optional(callStub(block, width)) : std::nullopt;

  // No further answer will come, so this must not wait for one.
  const std::uint16_t callType = block.callType;
  if (callType == XC_CALL_COLLECT_WAIT) block.callType = XC_CALL_COLLECT;
  if (callType == XC_CALL_COLLECT_QUALIFIED_WAIT) block.callType = XC_CALL_COLLECT_QUALIFIED;
  const CallCode code = callStub(block, width);
  if (callKind(block.callType).collects()) block.callType = callType;
  return code == XC_RC_NO_REPLY_YET ? std::nullopt : std::optional(code);
}

CallCode route(EciParmBlock* block, CallerWidth width) {
  if (!os::isAccessible(block, sizeof *block)) return XC_RC_BAD_ADDRESS;
  const BlockVersion version = block->blockVersion;
  if (version != BlockVersion::basic && version != BlockVersion::extended && version != BlockVersion::internal) {
    return XC_RC_BAD_VERSION;
  }

  os::Event inProgress;
  if (version == BlockVersion::extended) {
    const Status marked = markCallInProgress().moveTo(inProgress);
    if (marked != Status::ok) return marked == Status::duplicateName ? XC_RC_CALLBACK_BUSY : XC_RC_SYSTEM_ERROR;
  }

  if ((relayedUnits & unitBit(*block)) != 0) return callRelay(*block);
  const RelayCode chosen = version == BlockVersion::extended ? chooseByName(*block) : chooseById(*block);
  if (chosen == RELAY_RC_NOT_FOUND) return XC_RC_UNKNOWN_SYSTEM;
  if (chosen == RELAY_RC_OK) {
    if (isOwnSystem(block->sysId)) return callRelay(*block);
    stubWasUsed = true;
    return callStub(*block, width);
  }
  if (const std::optional<CallCode> settled = settleEarlierWork(*block, width)) return *settled;
  return callRelay(*block);
}

CallCode tracedRoute(EciParmBlock* block, CallerWidth width) {
  return traced("91N01", "91N02", [&] { return route(block, width); });
}

EciSystemEntry rowFor(Name<8> name) {
  EciSystemEntry row{};
  copyBytes(bytesOf(row.systemName), bytesOf(name));
  row.description = Name<61>::blank();
  row.description.chars.back() = '\0';
  return row;
}

CallCode listSystems(std::uint16_t* count, EciSystemEntry* systems) {
  if (!os::isAccessible(count, sizeof *count)) return XC_RC_BAD_ADDRESS;
  const std::span rows(systems, *count);
  if (rows.size_bytes() > kMaxListSize) return XC_RC_BAD_LENGTH;
  if (!rows.empty() && !os::isAccessible(systems, rows.size_bytes())) return XC_RC_BAD_ADDRESS;

  Name<8> name;
  Name<4> id;
  for (*count = 0; Relay_GetKovaSysName(*count, &name, &id) == RELAY_RC_OK; ++*count) {
    if (*count < rows.size()) rows[*count] = rowFor(name);
  }
  if (*count == 0) return XC_RC_NO_SYSTEMS;
  return *count > rows.size() ? XC_RC_MORE_SYSTEMS : XC_RC_OK;
}

}  // namespace
}  // namespace kova::callrout

namespace kova {

CallCode KOVA_ExternalCall32(EciParmBlock* block) { return callrout::tracedRoute(block, CallerWidth::bits32); }
CallCode QrnExternalCall32(EciParmBlock* block) { return KOVA_ExternalCall32(block); }

CallCode ECIST_ENTRY16(EciParmBlock* block) { return callrout::tracedRoute(block, CallerWidth::bits16); }

CallCode KOVA_EciListSystems32(void* /*ignored*/, std::uint16_t* count, EciSystemEntry* systems) {
  return traced("91801", "91802", [&] { return callrout::listSystems(count, systems); });
}

CallCode _KOVA_EciListSystems16(void* ignored, std::uint16_t* count, EciSystemEntry* systems) {
  return KOVA_EciListSystems32(ignored, count, systems);
}

std::uint32_t Eci32_LoadModule(const char* fileName, const char* pathVariable, std::uint32_t* handle) {
  static std::atomic<std::uint32_t> loads = 0;
  const std::string directories = os::environmentValue(pathVariable).value_or("");
  const Status status = loadAndKeep(os::searchPath(directories, fileName).value_or(fileName)).status();
  *handle = status == Status::ok ? ++loads : 0;
  return codeOf(status);
}

std::uint32_t QRNPOSTEVENTSEM(std::uint32_t event) { return codeOf(os::EventHandle(event).post()); }

}  // namespace kova
