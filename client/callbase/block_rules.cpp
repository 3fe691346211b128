/*
 * Checks a caller's parameter block rule by rule and passes the outcome of its call back. The
 * checks only read the block and return a code, so a carrier can list them in its own order and
 * firstFailure stops at the first complaint. Several rules depend on the kind that callKind
 * derives from the call type. Other functions here write into the block: they clear old results,
 * turn zeros in names into blanks or record a system error.
 */
#include "client/callbase/block_rules.h"

#include "platform/ipc/window_message.h"

namespace kova {
namespace {

// The ranges rely on the numeric order of ExtendMode, so a mode added or moved there can change
// what passes here.
bool allows(CallKind::Modes modes, ExtendMode mode) {
  switch (modes) {
    case CallKind::Modes::unitOfWork: return mode >= ExtendMode::none && mode <= ExtendMode::rollback;
    case CallKind::Modes::statusNow: return mode == ExtendMode::statusNow;
    case CallKind::Modes::anyStatus: return mode >= ExtendMode::statusNow && mode <= ExtendMode::withdraw;
    case CallKind::Modes::any: break;
  }
  return true;
}

}  // namespace

CallCode firstFailure(const EciBasicBlock& block, std::initializer_list<BlockCheck> checks) {
  for (const BlockCheck check : checks) {
    if (const CallCode code = check(block); code != XC_RC_OK) return code;
  }
  return XC_RC_OK;
}

CallCode checkSemaphore(const EciBasicBlock& block) {
  const CallKind kind = callKind(block.callType);
  // A call that starts something may go without a semaphore even if its kind gives notice through
  // one.
  const bool needsOne = kind.notice == CallKind::Notice::semaphore && kind.purpose != CallKind::Purpose::start;
  return needsOne && block.notifyHandle == 0 ? XC_RC_NO_SEMAPHORE : XC_RC_OK;
}

CallCode checkWindow(const EciBasicBlock& block) {
  if (callKind(block.callType).notice != CallKind::Notice::window) return XC_RC_OK;
  if (block.notifyHandle == 0) return XC_RC_NO_WINDOW;
  return block.notifyMsgId == 0 ? XC_RC_NO_MESSAGE_ID : XC_RC_OK;
}

CallCode checkCommareaLength(const EciBasicBlock& block) {
  // Address and length must agree: a length of 10 without an address fails, and so does an address
  // with length 0. A negative length fails either way.
  const bool matches = block.commarea ? block.commareaLength > 0 : block.commareaLength == 0;
  return matches ? XC_RC_OK : XC_RC_BAD_LENGTH;
}

CallCode checkCommareaAddress(const EciBasicBlock& block) {
  // commareaOf is also empty for a length of 0 or less, so a wrong length shows up as a bad
  // address unless checkCommareaLength runs first.
  return block.commarea && commareaOf(block).empty() ? XC_RC_BAD_ADDRESS : XC_RC_OK;
}

CallCode checkTimeout(const EciBasicBlock& block) { return block.timeoutSecs < 0 ? XC_RC_BAD_TIMEOUT : XC_RC_OK; }

CallCode checkExtendMode(const EciBasicBlock& block) {
  if (!allows(callKind(block.callType).modes, block.extendMode)) return XC_RC_BAD_EXTEND_MODE;
  const bool carriesStatus =
      block.extendMode == ExtendMode::statusNow || block.extendMode == ExtendMode::statusOnChange;
  // These two modes go with a status block in the commarea, so its length must match exactly.
  return carriesStatus && block.commareaLength != sizeof(XcStatusBlock) ? XC_RC_BAD_LENGTH : XC_RC_OK;
}

CallCode checkToken(const EciBasicBlock& block) {
  const CallKind kind = callKind(block.callType);
  if (block.uowToken == 0) {
    const bool endsUnit = block.extendMode == ExtendMode::commit || block.extendMode == ExtendMode::rollback;
    // Without a token there is no unit to commit, roll back or withdraw. A commit or rollback may
    // still omit it if the kind uses the sole slot; a withdrawal may not.
    const bool needsOne = (endsUnit && !kind.usesSoleSlot()) || block.extendMode == ExtendMode::withdraw;
    return needsOne ? XC_RC_BAD_TOKEN : XC_RC_OK;
  }
  // Kinds that ignore the token accept any value in it; for the others it must name a parallel
  // slot.
  const bool ignoresIt = kind.usesSoleSlot() || kind.collects() || kind.modes == CallKind::Modes::statusNow;
  return ignoresIt || isParallelSlot(block.uowToken) ? XC_RC_OK : XC_RC_BAD_TOKEN;
}

void clearResults(EciBasicBlock& block) {
  // Blanked so that an abend code from an earlier call in the same block is not taken for this
  // one's.
  block.abendCode = Name<4>::blank();
  block.systemRc = 0;
}

void blankZeros(EciBasicBlock& block) {
  blankZeros(block.programName);
  blankZeros(block.userId);
  blankZeros(block.password);
  blankZeros(block.tranId);
}

CallCode systemError(EciBasicBlock& block, Status status) {
  block.systemRc = static_cast<std::uint16_t>(status);
  return XC_RC_SYSTEM_ERROR;
}

Bytes commareaOf(const EciBasicBlock& block) {
  // Stops a zero or negative length before it reaches resolve.
  if (block.commareaLength <= 0) return {};
  return block.commarea.resolve(block.commareaLength).value_or(Bytes{});
}

Status postWindowNotice(const EciBasicBlock& request, CallCode code, Name<4> abendCode) {
  // The code fills the upper half and the qualifier the lower: code 5 with qualifier 7 gives
  // 0x00050007. Going through 16 bits first keeps the sign of a negative code out of the shift, so
  // -1 gives 0xFFFF0007.
  const std::uint32_t outcome = std::uint32_t{static_cast<std::uint16_t>(code)} << 16 | request.notifyQualifier;
  return os::postMessage(request.notifyHandle, {request.notifyMsgId, outcome, std::bit_cast<Le32>(abendCode)});
}

}  // namespace kova
