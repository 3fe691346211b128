// The monitor's side of the LAN link: starts and stops its adapters, and acts on its notices. Each notice is
// answered at once and served by a task, since the link waits for the answer and the task calls back into it.
#pragma once

#include "monitor/core/services.h"
#include "monitor/lan/conversations.h"
#include "monitor/links/link_control.h"
#include "platform/netbios/wire.h"

namespace kova::monitor {

// Does nothing unless kova.toml describes an adapter.
class LanLink : public Component {
 public:
  explicit LanLink(Monitor& monitor);
  ~LanLink() override;

  void start() override;

 private:
  IceAnswer takeNotice(LinkNotice notice);
  void admitPartner(lanlink::Ticket session);
  bool identify(lanlink::LinkData& caller, Byte adapter);
  void acceptConversation(Task& task, lanlink::Ticket conversation);
  std::string startPartnersTask(const lanlink::NbqRequest& attach);
  bool admitsUser(const ConnectionEntry& connection, lanlink::AttachFields attach);

  Monitor& monitor_;
  LinkControl& links_;
  std::array<netbios::Configuration, netbios::kAdapterCount> adapters_;
  Loan protocolEntry_{LanConversations::exchange};
  bool running_ = false;
};

}  // namespace kova::monitor
