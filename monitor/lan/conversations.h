// A task's conversations over the LAN link, and the protocol entry that joins their buffers to it.
// Used on the task's thread.
#pragma once

#include <set>

#include "common/conversation.h"
#include "monitor/core/task.h"
#include "monitor/lan/requester.h"

namespace kova::monitor {

// A buffer keeps its conversation's ticket in `conversationId`. Conversations that the task leaves open are freed.
class LanConversations : public TaskState {
 public:
  explicit LanConversations(Task& task) : task_(task) {}
  ~LanConversations() override;

  // The protocol entry. A buffer in the reset state begins a conversation with its connection, for the
  // transaction in `partnerTpName`. Gives the link's result; after a failure the conversation is over.
  static std::uint16_t exchange(ProtocolRequest* buffer, QrnTaskArea* taskArea, ProtocolRequest* reply);

  void adopt(lanlink::Ticket conversation);
  void disown(lanlink::Ticket conversation);

 private:
  lanlink::NbqResult act(ProtocolRequest& buffer);
  lanlink::NbqResult allocate(ProtocolRequest& buffer);
  lanlink::NbqResult sendLast(ProtocolRequest& buffer);
  lanlink::NbqResult sendAndReceive(ProtocolRequest& buffer);
  lanlink::NbqResult receive(ProtocolRequest& buffer);
  void free(ProtocolRequest& buffer);
  void forget(ProtocolRequest& buffer);

  Task& task_;
  LanRequester link_;
  LanRequester sender_;
  std::set<std::uint32_t> open_;
};

}  // namespace kova::monitor
