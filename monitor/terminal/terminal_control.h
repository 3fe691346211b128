// Terminal control and map support, as a part of the monitor. Any thread.
//
// Every terminal has an owner: a process that shows it, or a program that drives it as a pseudo-terminal.
// The owner installs it through QRNTCPIN, and from then on hears through its TermLink when a task starts,
// writes, reads and ends, and when the terminal ends. It reports a key that no task is waiting for with an
// interval-control request. It may leave by setting the link's `giveUp`, or simply by ending.
#pragma once

#include "monitor/core/monitor.h"
#include "monitor/core/services.h"
#include "monitor/core/starts.h"
#include "monitor/terminal/map_library.h"
#include "monitor/terminal/terminal_table.h"

namespace kova::monitor {

class TerminalControl : public Component, private StartTerminals {
 public:
  explicit TerminalControl(Monitor& monitor);

  void quiesce() override;

  [[nodiscard]] TerminalTable& terminals() { return terminals_; }

 private:
  bool knows(Name<4> termId) override;
  void startIsDue(Name<4> termId) override;

  void serveRequests(Services& services);
  SvcResult install(SvcRequest& request);
  SvcResult locate(SvcRequest& request);
  IceAnswer takeInput(const IceRequest& request);

  TerminalTable terminals_;
  MapLibrary maps_;
  os::DeathWatch ownerWatch_;
};

}  // namespace kova::monitor
