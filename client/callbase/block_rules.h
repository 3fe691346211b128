// What both carriers of external calls, callstub and relay16, check in a parameter block and do with an
// answer. Each applies the checks in its own order. Any thread.
#pragma once

#include <initializer_list>

#include "common/external_call.h"
#include "platform/base/status.h"

namespace kova {

using BlockCheck = CallCode (*)(const EciBasicBlock& block);

// The code of the first check that fails, or XC_RC_OK.
CallCode firstFailure(const EciBasicBlock& block, std::initializer_list<BlockCheck> checks);

CallCode checkSemaphore(const EciBasicBlock& block);
CallCode checkWindow(const EciBasicBlock& block);
CallCode checkCommareaLength(const EciBasicBlock& block);
CallCode checkCommareaAddress(const EciBasicBlock& block);
CallCode checkTimeout(const EciBasicBlock& block);
CallCode checkExtendMode(const EciBasicBlock& block);
CallCode checkToken(const EciBasicBlock& block);

void clearResults(EciBasicBlock& block);

template <std::size_t N>
void blankZeros(Name<N>& name) {
  std::ranges::replace(name.chars, '\0', ' ');
}
void blankZeros(EciBasicBlock& block);

// Leaves the system's code in the block; returns XC_RC_SYSTEM_ERROR.
CallCode systemError(EciBasicBlock& block, Status status);

// Empty when there is none, or the caller no longer lends it.
Bytes commareaOf(const EciBasicBlock& block);

// Tells the window that `request` names how its call ended.
Status postWindowNotice(const EciBasicBlock& request, CallCode code, Name<4> abendCode);

}  // namespace kova
