#include "monitor/lan/conversations.h"

#include "monitor/core/monitor.h"

namespace kova::monitor {
namespace {

using namespace lanlink;
using Action = ConversationAction;
using State = ConversationState;

Ticket ticketOf(Le32 conversationId) { return std::bit_cast<Ticket>(conversationId); }
Le32 idOf(Ticket ticket) { return std::bit_cast<Le32>(ticket); }

}  // namespace

LanConversations::~LanConversations() {
  for (const std::uint32_t id : open_) link_.ask({.code = NbqCode::free, .entry = ticketOf(id)});
}

void LanConversations::adopt(Ticket conversation) { open_.insert(idOf(conversation)); }
void LanConversations::disown(Ticket conversation) { open_.erase(idOf(conversation)); }

std::uint16_t LanConversations::exchange(ProtocolRequest* buffer, QrnTaskArea*, ProtocolRequest*) {
  Task* const task = Task::current();
  if (task == nullptr) return static_cast<std::uint16_t>(NbqResult::notServed);
  auto& conversations = task->state<LanConversations>(*task);
  const NbqResult result = conversations.act(*buffer);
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

  NbqResult result = NbqResult::done;
  if (buffer.state == State::reset) {
    result = allocate(buffer);
  } else if (!open_.contains(buffer.conversationId)) {
    return NbqResult::stale;
  } else if (action == Action::sendLast) {
    return send(buffer, LastFlag::last);
  } else if (action == Action::exchange || buffer.dataLength != 0) {
    result = send(buffer, LastFlag::more);
  }
  if (result == NbqResult::done) result = receive(buffer);

  // An attach cannot be marked as the last, and freeing it before the answer could lose it.
  if (action == Action::sendLast) free(buffer);
  return result;
}

NbqResult LanConversations::allocate(ProtocolRequest& buffer) {
  buffer.conversationId = 0;
  const ConnectionEntry* const connection = buffer.connection.get();
  if (connection == nullptr) return NbqResult::notServed;
  const LinkData partner{.type = connection->linkType == LinkType::netbiosNative ? PartnerType::native : PartnerType::translated,
                         .sysId = connection->sysId,
                         .name = connection->partnerName};

  // Only a shutdown is reason enough to end other tasks' conversations with the partner too.
  const auto giveUp = [&] {
    if (task_.monitor().global().isStopping()) LanRequester().ask({.code = NbqCode::disconnect, .link = partner});
  };
  const Loan data(buffer.data());
  const auto idle = task_.idle();
  const NbqRequest& answer = link_.ask({.code = NbqCode::allocate,
                                        .adapter = connection->adapter,
                                        .data = data.address(),
                                        .link = partner,
                                        .dataLength = static_cast<std::uint16_t>(buffer.dataLength),
                                        .attach = {buffer.partnerTpName, buffer.userId, buffer.password}},
                                       task_.cancellation(), giveUp);
  if (answer.result == NbqResult::done) {
    buffer.conversationId = idOf(answer.entry);
    buffer.type = ProtocolRequest::kStarted;
    adopt(answer.entry);
  }
  return answer.result;
}

NbqResult LanConversations::send(ProtocolRequest& buffer, LastFlag flag) {
  const Loan data(buffer.data());
  const NbqResult result = link_.ask({.code = NbqCode::send,
                                      .entry = ticketOf(buffer.conversationId),
                                      .data = data.address(),
                                      .dataLength = static_cast<std::uint16_t>(buffer.dataLength),
                                      .lastFlag = flag}).result;
  if (result == NbqResult::done && endsConversation(flag)) forget(buffer);
  return result;
}

NbqResult LanConversations::receive(ProtocolRequest& buffer) {
  const Ticket conversation = ticketOf(buffer.conversationId);
  const auto giveUp = [&] { LanRequester().ask({.code = NbqCode::free, .entry = conversation}); };
  const Loan area(buffer.dataArea());
  const auto idle = task_.idle();
  const NbqRequest& answer = link_.ask({.code = NbqCode::receive, .entry = conversation, .data = area.address()}, task_.cancellation(), giveUp);
  buffer.dataLength = answer.dataLength.value();
  buffer.state = State::send;
  if (answer.result == NbqResult::done && endsConversation(answer.lastFlag)) forget(buffer);
  return answer.result;
}

void LanConversations::free(ProtocolRequest& buffer) {
  if (open_.contains(buffer.conversationId)) link_.ask({.code = NbqCode::free, .entry = ticketOf(buffer.conversationId)});
  forget(buffer);
}

void LanConversations::forget(ProtocolRequest& buffer) {
  open_.erase(buffer.conversationId);
  buffer.state = State::reset;
}

}  // namespace kova::monitor
