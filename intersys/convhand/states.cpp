// Issuing a verb, and what its outcome means for the state of the conversation.
#include "intersys/convhand/conversation.h"

namespace kova::convhand {
namespace {

using namespace appc;
using State = ConversationState;

// A status that names no new state gives nothing, and the caller picks the fallback. With no
// status, a block in state send goes to receive after receiveAndWait, but stays in send after
// receiveImmediate.
std::optional<State> stateAfter(PartnerStatus status) {
  switch (status) {
    case PartnerStatus::send: return State::send;
    case PartnerStatus::confirm: return State::confirm;
    case PartnerStatus::confirmSend: return State::confirmSend;
    case PartnerStatus::confirmDeallocate: return State::confirmDeallocate;
    default: return std::nullopt;
  }
}

// The state that a granted confirmation leads to: the partner goes on sending, hands over the
// turn, or ends the conversation.
State stateAfterConfirming(State state) {
  switch (state) {
    case State::confirm: return State::receive;
    case State::confirmSend: return State::send;
    case State::confirmDeallocate: return State::reset;
    default: return state;
  }
}

bool beginsConversation(Operation operation) {
  return operation == Operation::allocate || operation == Operation::receiveAllocate;
}

}  // namespace

Primary Conversation::execute(Vcb& vcb) {
  // A reference into the block that APPC fills in, so after the call it shows the outcome.
  const VerbHeader& header = vcb.header;
  trace_.point(trace_class::kInnerEntry, "62B04", TraceWord::of(bytesOf(header)), partnerId());
  // Must come before the call: if the verb itself fails, the entry that the subsystem logs for it
  // then lies beyond the mark and can be found.
  if (beginsConversation(header.operation)) markErrorLog(*block_);
  APPC(&vcb.header);
  const Primary code = header.primary;
  secondary_ = header.secondary;
  code == Primary::ok ? noteSuccess(vcb) : noteFailure(vcb);

  const struct {
    Le<Operation> operation;
    Be<Primary> primary;
  } outcome{header.operation, header.primary};
  trace_.point(trace_class::kInnerExit, "62B05", TraceWord::of(bytesOf(outcome)), block_->letters());
  // deallocateNormal is a partner's ordinary end, reported through the primary code, and is not
  // traced as a failure.
  if (code != Primary::ok && code != Primary::deallocateNormal) {
    trace_.point(trace_class::kFailure, "62B06", TraceWord::of(bytesOf(header.secondary)), partnerId());
  }
  // Comes after noteFailure and overrides it, because no conversation outlives the subsystem. It
  // also covers the verbs for which noteFailure leaves the state alone.
  if (isSubsystemFailure(code)) block_->state = State::reset;
  return code;
}

void Conversation::noteSuccess(Vcb& vcb) {
  ConvRequest& block = *block_;
  // Remembers the program under its conversation with the block's tpId, which must be set by then:
  // by an earlier tpStarted for allocate, and just before the call for receiveAllocate.
  const auto begin = [&](std::uint32_t conversationId, State state) {
    block.conversationId = conversationId;
    block.state = state;
    rememberProgram(conversationId, block.tpId);
  };
  switch (vcb.header.operation) {
    case Operation::tpStarted: block.tpId = vcb.as<TpStarted>().tpId; break;
    case Operation::allocate: begin(vcb.as<ConversationVerb>().conversationId, State::send); break;
    case Operation::receiveAllocate:
      block.tpId = vcb.as<ReceiveAllocate>().tpId;
      begin(vcb.as<ReceiveAllocate>().conversationId, State::receive);
      break;
    case Operation::confirmed: block.state = stateAfterConfirming(block.state); break;
    case Operation::prepareToReceive: block.state = State::receive; break;
    case Operation::receiveAndWait:
      block.state = stateAfter(vcb.as<ReceiveAndWait>().status).value_or(State::receive);
      break;
    case Operation::receiveImmediate:
      block.state = stateAfter(vcb.as<ReceiveAndWait>().status).value_or(block.state);
      break;
    case Operation::receiveAndPost: block.state = State::requestedToSend; break;
    // Reporting an error gives this side the turn to send. The partner's wish to send is then
    // noted as for sendData, read through the same record.
    case Operation::sendError: block.state = State::send; [[fallthrough]];
    case Operation::sendData:
      if (vcb.as<SendData>().requestToSend != 0) block.flag = kPartnerWantsToSend;
      break;
    case Operation::testRequestToSend: block.flag = kPartnerWantsToSend; break;
    // Goes on to drop the program from the table, so that it is not ended again when the process
    // exits.
    case Operation::tpEnded: block.tpId = {}; [[fallthrough]];
    case Operation::deallocate:
      forgetProgram(block.conversationId);
      block.state = State::reset;
      break;
    default: break;
  }
}

// Two questions decide the new state: whether the conversation is over, and whether the partner
// now has the turn. The first wins if both hold. A SEND_DATA refused with a partner error puts the
// block in receive, while a conversation failure puts it in reset. Verbs not listed leave the
// state as it was.
void Conversation::noteFailure(Vcb& vcb) {
  const Primary code = vcb.header.primary;
  const bool partnerError = isPartnerError(code);
  const bool deallocated = code == Primary::deallocateNormal || isDeallocateAbend(code);
  bool ends = isConversationFailure(code);
  bool receives = partnerError;
  switch (vcb.header.operation) {
    case Operation::confirm:
    case Operation::sendData: break;
    // A failed DEALLOCATE does not count as the end here, but a partner error still moves the
    // block to receive.
    case Operation::deallocate: ends = false; break;
    case Operation::sendError: receives = partnerError && isIn(State::send); break;
    case Operation::prepareToReceive:
      ends = ends || isDeallocateAbend(code);
      receives = partnerError && vcb.as<ReceiveAndWait>().status == PartnerStatus::none;
      break;
    case Operation::receiveAndWait: ends = ends || deallocated || code == Primary::allocationError; break;
    case Operation::receiveImmediate: ends = ends || deallocated || partnerError; break;
    // Forgotten even though the verb failed, so the exit routine does not try it again.
    case Operation::tpEnded: return forgetProgram(block_->conversationId);
    default: return;
  }
  if (ends || receives) block_->state = ends ? State::reset : State::receive;
}

}  // namespace kova::convhand
