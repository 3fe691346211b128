#include "client/relay16/relay16.h"

#include "client/callbase/block_rules.h"
#include "client/callbase/immortal.h"
#include "client/relay16/bridge.h"

namespace kova {
namespace {

CallCode checkCallType(const EciBasicBlock& block) {
  const int type = block.callType;
  const bool isKnown = type <= XC_CALL_PARALLEL_WINDOW || (type >= XC_CALL_SYNC && type <= XC_CALL_STATUS_WINDOW);
  return isKnown ? XC_RC_OK : XC_RC_BAD_CALL_TYPE;
}

}  // namespace

std::uint16_t SECIFROM32BITAPP = 0;

CallCode THEREALENTRYPOINT(EciBasicBlock* block) {
  auto& bridge = immortal<relay16::Bridge>();
  clearResults(*block);
  if (const CallCode code = bridge.start(*block); code != XC_RC_OK) return code;

  blankZeros(*block);
  const CallCode code = firstFailure(*block, {checkCommareaLength, checkTimeout, checkCallType, checkExtendMode,
                                              checkToken, checkWindow, checkSemaphore, checkCommareaAddress});
  if (code != XC_RC_OK) return code;
  return callKind(block->callType).collects() ? bridge.collect(*block) : bridge.send(*block);
}

}  // namespace kova
