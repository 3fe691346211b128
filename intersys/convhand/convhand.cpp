/*
 * Turns one call into one step of an APPC conversation, or hands on a verb that the caller has
 * built. The action in the request block picks the step, and the block's state tells whether a
 * conversation must first be allocated or accepted. Because the state stays in the block, a
 * conversation can span several calls while the Conversation object lasts for one. If a step
 * leaves the state at reset, its program is ended before the result goes back.
 */
#include "intersys/convhand/convhand.h"

#include "intersys/convhand/conversation.h"

namespace kova::convhand {
namespace {

using Action = ConversationAction;
using State = ConversationState;

// With a dataLength of 0 nothing is sent, so sendLast without data just ends the conversation. A
// failed send returns its own result and skips end().
ConvResult sendOnly(Conversation& conversation) {
  if (conversation.isIn(State::reset) && conversation.startAndAllocate() != appc::Primary::ok)
    return ConvResult::failed;
  const bool isLast = conversation.block().action == Action::sendLast;
  const ConvResult result = conversation.block().dataLength != 0 ? conversation.send() : ConvResult::done;
  return isLast && result == ConvResult::done ? conversation.end() : result;
}

ConvResult receiveOnly(Conversation& conversation, QrnTaskArea& taskArea) {
  if (!conversation.isIn(State::reset)) return conversation.receive();
  conversation.block().tpId = {};
  conversation.block().type = ConvRequest::kStarted;
  return acceptConversation(conversation, taskArea);
}

ConvResult exchange(Conversation& conversation) {
  if (conversation.isIn(State::reset)) {
    const bool mayRetry = conversation.startAndAllocate() == appc::Primary::allocationError &&
                          conversation.secondary() == appc::Secondary::retryPossible;
    // A successful ALLOCATE sets the state to send, so the state shows whether there is a
    // conversation to send on. Otherwise the caller is told to retry only if the secondary code
    // says that a retry is possible.
    if (!conversation.isIn(State::send)) return mayRetry ? ConvResult::retryAllocation : ConvResult::failed;
  }
  conversation.block().recordId = kShippedRecordId;
  if (conversation.send() != ConvResult::done) return ConvResult::transferFailed;
  const ConvResult result = conversation.receive();
  // These states mean that the partner waits for an answer to what was just received, so a good
  // receive is confirmed at once and the confirmation's result counts.
  const bool asksToConfirm = conversation.isIn(State::confirm) || conversation.isIn(State::confirmSend) ||
                             conversation.isIn(State::confirmDeallocate);
  return result == ConvResult::done && asksToConfirm ? conversation.confirm() : result;
}

// The caller has put the text where a record's identifier would begin, and its length before that.
std::string errorTextIn(ConvRequest& block) {
  return std::string(asText(slice(block.whole(), offsetof(ConvRequest, recordId), block.recordLength)));
}

ConvResult act(Conversation& conversation, QrnTaskArea& taskArea) {
  const Action action = conversation.block().action;
  if (action == Action::send || action == Action::sendLast) return sendOnly(conversation);
  if (action == Action::receive) return receiveOnly(conversation, taskArea);
  // Sending and receiving come before this test and run whatever the data says. An abend found in
  // the data takes precedence over sendError and over the exchange.
  if (action == Action::abort || conversation.saysAbend()) return conversation.end();
  if (action == Action::sendError) return conversation.sendError(errorTextIn(conversation.block()));
  return exchange(conversation);
}

void passThrough(Conversation& conversation, AppcPassThrough& request) {
  appc::Vcb vcb = request.vcb;
  conversation.execute(vcb);
  // The verb runs on a copy. Only a marked request gets the outcome back.
  if (request.mark == AppcPassThrough::kMark) request = {request.mark, vcb, ""};
}

}  // namespace
}  // namespace kova::convhand

using namespace kova;

extern "C" ConvResult CONVHAND(ConvRequest* request, QrnTaskArea* taskArea, AppcPassThrough* verb) {
  const Tracer trace = Tracer(taskArea).stamped();
  trace.point(trace_class::kModuleEntry, "62B01", request->dataLength, request->letters());
  convhand::Conversation conversation(*request, trace);

  ConvResult result = ConvResult::done;
  if (verb != nullptr && (verb->mark == AppcPassThrough::kMark || request->action == ConversationAction::verb)) {
    convhand::passThrough(conversation, *verb);
  } else {
    // The action verb gets here only without a verb to run, and fails.
    result = request->action == ConversationAction::verb ? ConvResult::failed : convhand::act(conversation, *taskArea);
    if (conversation.isIn(ConversationState::reset)) conversation.endProgram();
  }
  // A step may have moved the conversation to another block, so the length comes from the current
  // one.
  trace.point(trace_class::kModuleExit, "62B02", conversation.block().dataLength, static_cast<std::uint32_t>(result));
  return result;
}
