// The programs that the monitor runs as it starts and as it installs a terminal, and the two internal
// commands that only they issue. Any thread.
#pragma once

#include <optional>

#include "common/key_map_table.h"
#include "monitor/core/monitor.h"

namespace kova::monitor {

// Runs TBLPURGE before the monitor is ready.
class StartUp : public Component {
 public:
  explicit StartUp(Monitor& monitor);

  void start() override;

 private:
  Monitor& monitor_;
};

// Runs TBLINIT for a terminal and waits for it. Gives the key table that it installed, for the owner to load.
std::optional<KeyMapTable> initialiseTerminal(Monitor& monitor, Name<4> termId);

}  // namespace kova::monitor
