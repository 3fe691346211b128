// The monitor's side of APPC: the protocol entry, which is CONVHAND; the LU-name service, which is CONVSTAT;
// the attach manager; and the task that accepts a conversation for the attacher. Any thread.
#pragma once

#include <optional>

#include "intersys/convhand/convhand.h"
#include "intersys/convstat/convstat.h"
#include "monitor/core/services.h"
#include "monitor/links/link_control.h"
#include "platform/appc/attach_manager.h"
#include "platform/files/module.h"
#include "platform/ipc/memory.h"

namespace kova::monitor {

// Does nothing unless kova.toml names a local LU.
class AppcLink : public Component {
 public:
  explicit AppcLink(Monitor& monitor);

  void start() override;
  void quiesce() override { attachManager_.reset(); }

 private:
  // The entries of the task area, for tasks.
  static std::uint16_t exchange(ProtocolRequest* request, QrnTaskArea* taskArea, ProtocolRequest* reply);
  static void nameLu(QrnTaskArea* taskArea, LuNameRequest* request);

  IceAnswer startAccepting(Name<4> tranId);
  void accept(Task& task, Name<4> tranId);
  bool admits(const appc::Attach& attach);

  Monitor& monitor_;
  appc::Configuration configuration_ = appc::Configuration::load();
  os::Module conversationModule_;
  os::Module displayModule_;
  ConversationHandler* conversationHandler_ = nullptr;
  DisplayHandler* displayHandler_ = nullptr;
  os::PrivateBlock displayBuffer_;
  os::Mutex displayMutex_;
  Loan protocolEntry_{exchange};
  Loan luNameEntry_{nameLu};
  std::optional<appc::AttachManager> attachManager_;
};

}  // namespace kova::monitor
