// The diagnostic hook: stops the tasks of a watched terminal at each event and runs CMDWATCH for it. Any thread.
//
// WATCHLNK switches it on with a START of CED1, which the hook takes for itself and answers on the watching
// terminal's queue, and off through the watched terminal's queue.
#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "monitor/core/monitor.h"
#include "monitor/diagnostics/watching.h"

namespace kova::monitor {

class TerminalTable;

// After TerminalControl.
class Diagnostics : public Component {
 public:
  explicit Diagnostics(Monitor& monitor);

 private:
  Response switchOn(Task& task, const Request& request);
  watch::QueueCode begin(Terminal& watcher, Terminal& watched);
  void offer(Task& task);
  void forgetEnded();

  Monitor& monitor_;
  TerminalTable& terminals_;
  std::mutex mutex_;
  std::map<const Terminal*, std::shared_ptr<Watching>> byWatched_;
  std::atomic<bool> anyWatched_ = false;
};

}  // namespace kova::monitor
