/*
 * Carries out a program's protocol requests on the LAN link. The entry finds the current task's
 * conversations, act chooses the steps by action and buffer state, and the other methods put the
 * requests to the link. The set of open ids is what the task owns, and a buffer that is not in the
 * reset state is served only if its id is in that set. A received answer puts the buffer in the
 * send state, and the end of the conversation puts it back to reset.
 */
#include "monitor/lan/conversations.h"

#include "monitor/core/monitor.h"

namespace kova::monitor {
namespace {

using namespace lanlink;
using Action = ConversationAction;
using State = ConversationState;

// A ticket and an id are the same bits, so the ticket survives the trip through the buffer's
// number field unchanged.
Ticket ticketOf(Le32 conversationId) { return std::bit_cast<Ticket>(conversationId); }
Le32 idOf(Ticket ticket) { return std::bit_cast<Le32>(ticket); }

// The request carries only the address of the lent data, so the caller must keep the loan until
// the answer is there.
NbqRequest sendRequest(const ProtocolRequest& buffer, const Loan& data, LastFlag flag) {
  return {.code = NbqCode::send,
          .entry = ticketOf(buffer.conversationId),
          .data = data.address(),
          .dataLength = static_cast<std::uint16_t>(buffer.dataLength),
          .lastFlag = flag};
}

}  // namespace

LanConversations::~LanConversations() {
  for (const std::uint32_t id : open_) link_.ask({.code = NbqCode::free, .entry = ticketOf(id)});
}

void LanConversations::adopt(Ticket conversation) { open_.insert(idOf(conversation)); }
// Drops the id without a request to the link, so the destructor does not free a conversation that
// another task has taken over.
void LanConversations::disown(Ticket conversation) { open_.erase(idOf(conversation)); }

std::uint16_t LanConversations::exchange(ProtocolRequest* buffer, QrnTaskArea*, ProtocolRequest*) {
  Task* const task = Task::current();
  if (task == nullptr) return static_cast<std::uint16_t>(NbqResult::notServed);
  auto& conversations = task->state<LanConversations>(*task);
  const NbqResult result = conversations.act(*buffer);
  // Any failure ends the conversation, even a mere use in the wrong state. An id that is not open,
  // as after stale, sends nothing to the link, but the buffer is still reset.
  if (result != NbqResult::done) conversations.free(*buffer);
  return static_cast<std::uint16_t>(result);
}

NbqResult LanConversations::act(ProtocolRequest& buffer) {
  const Action action = buffer.action;
  if (action == Action::abort) {
    free(buffer);
    return NbqResult::done;
  }
  const bool isServed = action == Action::receive || action == Action::exchange || action == Action::sendLast;
  if (!isServed || buffer.dataLength > buffer.dataArea().size()) return NbqResult::notServed;

  if (buffer.state != State::reset) {
    // The id and the state come from the program's buffer, so the task's own set decides whether
    // the conversation is still there.
    if (!open_.contains(buffer.conversationId)) return NbqResult::stale;
    // A receive that brings data goes on below and is served like an exchange, which requires the
    // send state.
    if (action == Action::receive && buffer.dataLength == 0) return receive(buffer);
    if (buffer.state != State::send) return NbqResult::notInSendState;
    return action == Action::sendLast ? sendLast(buffer) : sendAndReceive(buffer);
  }
  NbqResult result = allocate(buffer);
  if (result == NbqResult::done) result = receive(buffer);

  // An attach cannot be marked as the last, and freeing it before the answer could lose it.
  if (action == Action::sendLast) free(buffer);
  return result;
}

NbqResult LanConversations::allocate(ProtocolRequest& buffer) {
  // Cleared first, so that the free after a failure does not find the id of an earlier
  // conversation here.
  buffer.conversationId = 0;
  const ConnectionEntry* const connection = buffer.connection.get();
  if (connection == nullptr) return NbqResult::notServed;
  const LinkData partner{
      .type = connection->linkType == LinkType::netbiosNative ? PartnerType::native : PartnerType::translated,
      .sysId = connection->sysId,
      .name = connection->partnerName};

  // Only a shutdown is reason enough to end other tasks' conversations with the partner too.
  const auto giveUp = [&] {
    // When the task is cancelled without a shutdown this does nothing, and the wait goes on until
    // the link answers. The request needs a requester of its own, because the block of link_ is
    // still in use.
    if (task_.monitor().global().isStopping()) LanRequester().ask({.code = NbqCode::disconnect, .link = partner});
  };
  const Loan data(buffer.data());
  const auto idle = task_.idle();
  link_.begin({.code = NbqCode::allocate,
               .adapter = connection->adapter,
               .data = data.address(),
               .link = partner,
               .dataLength = static_cast<std::uint16_t>(buffer.dataLength),
               .attach = {buffer.partnerTpName, buffer.userId, buffer.password}});
  const NbqRequest& answer = link_.finish(task_.cancellation(), giveUp);
  if (answer.result == NbqResult::done) {
    buffer.conversationId = idOf(answer.entry);
    buffer.type = ProtocolRequest::kStarted;
    adopt(answer.entry);
  }
  return answer.result;
}

NbqResult LanConversations::sendLast(ProtocolRequest& buffer) {
  const Loan data(buffer.data());
  const NbqResult result = link_.ask(sendRequest(buffer, data, LastFlag::last)).result;
  // After a successful last send the id is dropped without a free. After a failure it stays open,
  // so that the free in exchange reaches the link.
  if (result == NbqResult::done) forget(buffer);
  return result;
}

// The receive follows without a wait, which saves waking this thread. A send that fails ends the conversation,
// and with it the receive.
NbqResult LanConversations::sendAndReceive(ProtocolRequest& buffer) {
  const Loan data(buffer.data());
  // Two requests are under way at once, and a requester holds one, hence the second requester. The
  // loan above must last until its finish has returned.
  sender_.begin(sendRequest(buffer, data, LastFlag::more));
  const NbqResult received = receive(buffer);
  const NbqResult sent = sender_.finish().result;
  return sent == NbqResult::done ? received : sent;
}

NbqResult LanConversations::receive(ProtocolRequest& buffer) {
  const Ticket conversation = ticketOf(buffer.conversationId);
  // Called again and again after a cancellation until the receive is answered; freeing the
  // conversation is what is to bring that answer.
  const auto giveUp = [&] { LanRequester().ask({.code = NbqCode::free, .entry = conversation}); };
  const Loan area(buffer.dataArea());
  const auto idle = task_.idle();
  link_.begin({.code = NbqCode::receive, .entry = conversation, .data = area.address()});
  const NbqRequest& answer = link_.finish(task_.cancellation(), giveUp);
  buffer.dataLength = answer.dataLength.value();
  // Set before the check for the end, because forget must have the last word and put the state
  // back to reset.
  buffer.state = State::send;
  if (answer.result == NbqResult::done && endsConversation(answer.lastFlag)) forget(buffer);
  return answer.result;
}

void LanConversations::free(ProtocolRequest& buffer) {
  if (open_.contains(buffer.conversationId))
    link_.ask({.code = NbqCode::free, .entry = ticketOf(buffer.conversationId)});
  forget(buffer);
}

void LanConversations::forget(ProtocolRequest& buffer) {
  // The buffer keeps its old id. If a program sets the state by hand and tries again, the id is no
  // longer open and the result is stale.
  open_.erase(buffer.conversationId);
  buffer.state = State::reset;
}

}  // namespace kova::monitor
