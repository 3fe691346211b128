// Transactions that are to start later: when their time has come and, if they name a terminal, when that
// is free. They do not outlive the monitor. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>

#include "monitor/core/task.h"

namespace kova::monitor {

struct PendingStart {
  Name<4> tranId;
  Name<4> termId{};  // empty: none
  Name<8> requestId{};
  StartData data;
  User user;
  std::optional<Name<2>> startCode;  // when it was not a START command that asked
};

// Terminal control's side. It is called with no lock held.
class StartTerminals {
 public:
  virtual ~StartTerminals() = default;

  virtual bool knows(Name<4> termId) = 0;

  // Starts::takeDue has something for this terminal. A busy terminal asks by itself when it comes free.
  virtual void startIsDue(Name<4> termId) = 0;
};

class Starts {
 public:
  explicit Starts(Monitor& monitor) : monitor_(monitor) {}

  // Before the monitor starts.
  void useTerminals(StartTerminals& terminals) { terminals_ = &terminals; }

  // Normal, TRANSIDERR, TERMIDERR, or during a shutdown INVREQ.
  Condition check(const PendingStart& start);
  void add(PendingStart start, std::chrono::milliseconds delay = {});

  // Removes a start that has not begun.
  bool cancel(Name<8> requestId);

  // The oldest start that waits for the terminal, ready for the dispatcher but for its facility.
  std::optional<TaskStart> takeDue(Name<4> termId);

  // The data of the oldest start that waits for this task's transaction and terminal.
  std::optional<StartData> retrieve(Task& task, bool wait);

  // Lets go of the starts whose time has come, and tells how long it is until the next.
  std::optional<std::chrono::milliseconds> releaseExpired();

 private:
  void release(PendingStart start);

  Monitor& monitor_;
  StartTerminals* terminals_ = nullptr;
  std::mutex mutex_;
  std::condition_variable_any becameDue_;
  std::multimap<std::chrono::milliseconds, PendingStart> timed_;  // by the platform clock
  std::list<PendingStart> due_;
};

}  // namespace kova::monitor
