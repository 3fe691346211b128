// One terminal's watch over the tasks of another, or over its own, from the switch-on to its end.
// Any thread, but the area and the screen belong to the task that runs at the watched terminal.
#pragma once

#include <atomic>
#include <mutex>

#include "cmdtools/watcharea/link_records.h"
#include "cmdtools/watcharea/watch_area.h"
#include "monitor/terminal/screen_copy.h"

namespace kova::monitor {

class Watching {
 public:
  // `requests` is the watched terminal's queue.
  Watching(Monitor& monitor, Terminal& watcher, Terminal& watched, os::Queue requests);

  [[nodiscard]] Terminal& watcher() const { return watcher_; }
  [[nodiscard]] bool watchesItself() const { return &watcher_ == &watched_; }

  // False once it has ended, or the watching terminal has switched off or gone.
  [[nodiscard]] bool isWanted() const;
  [[nodiscard]] bool wasSwitchedOff();
  void end();

  // The watched terminal's entry is cleared whenever it gets a new owner.
  void markWatched();

  // Starts CED1 at the watching terminal; takes back the starts that have not begun.
  void startCarrier(const watch::EdfEventRecord& record);
  void cancelCarriers();

  [[nodiscard]] watch::CmdTextCommarea& area() { return area_; }

  // What the watched tasks have on their screen.
  std::shared_ptr<ScreenCopy> screen(const ScreenFormat& format);

 private:
  Monitor& monitor_;
  Terminal& watcher_;
  Terminal& watched_;
  TerminalEntry& watcherEntry_;
  TerminalEntry& watchedEntry_;
  std::mutex mutex_;  // for the queue, and for ending
  os::Queue requests_;
  std::atomic<bool> ended_ = false;
  watch::CmdTextCommarea area_;
  std::shared_ptr<ScreenCopy> screen_;
};

}  // namespace kova::monitor
