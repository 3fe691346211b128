// What the links to other systems share: the connections, the sessions, and the service entry's requests
// for both. Any thread.
#pragma once

#include "monitor/core/monitor.h"
#include "monitor/core/task.h"
#include "monitor/links/connections.h"
#include "monitor/links/sessions.h"

namespace kova::monitor {

// The session that the service entry has opened at this task's request. The task passes it on to the task that
// is to serve it; otherwise it ends with this one.
struct RequestedSession : TaskState {
  std::shared_ptr<Session> session;
};

class LinkControl : public Component {
 public:
  explicit LinkControl(Monitor& monitor);

  [[nodiscard]] Connections& connections() { return connections_; }
  [[nodiscard]] Sessions& sessions() { return sessions_; }

 private:
  SvcResult attach(SvcRequest& request);

  Monitor& monitor_;
  Connections connections_;
  Sessions sessions_;
  Loan noTransport_;
};

}  // namespace kova::monitor
