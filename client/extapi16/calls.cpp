// External calls. The router links this library, so it is loaded at the first call and not linked in turn.
#include "client/callbase/block_rules.h"
#include "client/callbase/lazy_entry.h"
#include "client/callrout/callrout.h"
#include "client/extapi16/call_entries.h"
#include "platform/far/accessible.h"

namespace kova {
namespace {

constexpr std::string_view kRouter = "CALLROUT.DLL";

constinit LazyEntry<decltype(ECIST_ENTRY16)> callEntry(kRouter, "ECIST_ENTRY16");
constinit LazyEntry<decltype(_KOVA_EciListSystems16)> listEntry(kRouter, "_KOVA_EciListSystems16");

}  // namespace

CallCode _QRNECI(EciParmBlock* block) {
  const auto entry = callEntry.get();
  if (entry) return (*entry)(block);
  return os::isAccessible(block, sizeof *block) ? systemError(*block, entry.status()) : CallCode{XC_RC_BAD_ADDRESS};
}

CallCode _QrnExternalCall(EciParmBlock* block) { return _QRNECI(block); }
CallCode _QRNEXTERNALCALL(EciParmBlock* block) { return _QRNECI(block); }
CallCode _KOVA_ExternalCall(EciParmBlock* block) { return _QRNECI(block); }

CallCode _KOVA_EciListSystems(void* ignored, std::uint16_t* count, EciSystemEntry* systems) {
  const auto entry = listEntry.get();
  return entry ? (*entry)(ignored, count, systems) : CallCode{XC_RC_SYSTEM_ERROR};
}

}  // namespace kova
