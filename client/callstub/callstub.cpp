#include "client/callstub/callstub.h"

#include "client/callbase/block_rules.h"
#include "client/callbase/immortal.h"
#include "client/callstub/stub.h"
#include "client/thunkaid/call_trace.h"
#include "platform/far/accessible.h"

namespace kova::callstub {
namespace {

Stub& stub() { return immortal<Stub>(); }

CallCode checkCallType(const EciBasicBlock& block) {
  constexpr int kNumberedGroup = XC_CALL_SYNC >> 8;
  const int type = block.callType;
  const bool isKnown = type <= XC_CALL_PARALLEL_WINDOW || (type >= XC_CALL_SYNC && type <= XC_CALL_STATUS_WINDOW) ||
                       type == XC_CALL_START_TRANSACTION ||
                       (block.blockVersion == BlockVersion::extended &&
                        (type == XC_CALL_COLLECT_QUALIFIED || type == XC_CALL_COLLECT_QUALIFIED_WAIT)) ||
                       (block.blockVersion == BlockVersion::internal && type >> 8 == kNumberedGroup);
  return isKnown ? XC_RC_OK : XC_RC_BAD_CALL_TYPE;
}

CallCode validate(EciParmBlock* block) {
  if (!os::isAccessible(block, sizeof *block)) return XC_RC_BAD_ADDRESS;
  clearResults(*block);
  const CallCode code = firstFailure(*block, {checkCallType, checkSemaphore, checkWindow, checkCommareaLength,
                                              checkCommareaAddress, checkTimeout, checkExtendMode, checkToken});
  if (code != XC_RC_OK) return code;

  blankZeros(*block);
  if (block->blockVersion == BlockVersion::extended) {
    blankZeros(block->longUserId);
    blankZeros(block->longPassword);
  }
  return XC_RC_OK;
}

CallCode call(EciParmBlock* block, CallerWidth width) {
  if (const CallCode code = EciST_Validate(block); code != XC_RC_OK) return code;
  if (const CallCode code = stub().start(*block, width); code != XC_RC_OK) return code;

  const CallKind kind = callKind(block->callType);
  if (kind.collects()) return EciST_GetAsyncReply(block);
  if (block->extendMode == ExtendMode::withdraw)
    return traced("91W01", "91W02", [&] { return stub().withdraw(*block); });

  std::int16_t number = 0;
  const CallCode sent = EciST_SendRequest(block, &number);
  return sent == XC_RC_OK && kind.waits() ? EciST_SyncReply(block, number) : sent;
}

template <class Step>
CallCode onceStarted(TraceId entry, TraceId exit, Step step) {
  return traced(entry, exit, [&] { return stub().isStarted() ? step() : CallCode{XC_RC_SYSTEM_ERROR}; });
}

}  // namespace
}  // namespace kova::callstub

namespace kova {

using callstub::onceStarted;
using callstub::stub;

CallCode ECIST_INIT(EciParmBlock* block, CallerWidth width) {
  return traced("91M01", "91M02", [&] { return callstub::call(block, width); });
}

CallCode EciST_Validate(EciParmBlock* block) {
  return traced("91O01", "91O02", [&] { return callstub::validate(block); });
}

std::int16_t EciST_PointerIsValid(const void* address, std::uint32_t length) {
  return os::isAccessible(address, length) ? 1 : 0;
}

CallCode EciST_GetSlot(EciParmBlock* block, std::int16_t* number) {
  return onceStarted("91P02", "91P03", [&] { return stub().reserve(*block, *number); });
}

void EciST_ReleaseSlot(std::int16_t index) {
  if (stub().isStarted() && isSlotNumber(index + 1)) stub().release(index + 1);
}

CallCode EciST_SendRequest(EciParmBlock* block, std::int16_t* number) {
  return onceStarted("91Q01", "91Q02", [&] { return stub().send(*block, *number); });
}

CallCode EciST_ProcessReply(EciRequestSlot* answer) {
  return onceStarted("91R01", "91R02", [&] { return stub().accept(*answer); });
}

CallCode EciST_SyncReply(EciParmBlock* block, std::int16_t number) {
  if (!isSlotNumber(number)) return XC_RC_BAD_TOKEN;
  return onceStarted("91S01", "91S02", [&] { return stub().awaitAnswer(*block, number); });
}

CallCode EciST_GetAsyncReply(EciParmBlock* block) {
  return onceStarted("91T01", "91T02", [&] { return stub().collect(*block); });
}

CallCode EciST_NotifyEndUser(std::int16_t index) {
  if (stub().isStarted() && isSlotNumber(index + 1)) stub().notify(index + 1);
  return XC_RC_OK;
}

void EciST_GetThread() { stub().receiveAnswers(); }

void EciST_Exit() {
  traceCall(trace_class::kEvent, "91M03");
  stub().announceEnd();
}

}  // namespace kova
