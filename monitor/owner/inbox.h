// The events that the link's thread has taken and the terminal's thread has yet to act on. The terminal's
// thread may be waiting for a key instead; an event then stops that read.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "monitor/owner/display.h"
#include "monitor/owner/link.h"

namespace kova::owner {

class Inbox {
 public:
  explicit Inbox(Display& display) : display_(display) {}

  // Waits while the terminal is far behind, and so holds back a task that writes faster than the device shows.
  void put(Event event);

  // No more events are to come, or to be taken.
  void close();
  [[nodiscard]] bool isClosed();

  // The oldest event, if there is one.
  std::optional<Event> take();

  // Both return early for an event or for close().
  void wait();
  std::optional<Input> readKeys();

 private:
  [[nodiscard]] bool hasNews() const { return closed_ || !events_.empty(); }
  void announce();

  Display& display_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Event> events_;
  bool reading_ = false;
  bool closed_ = false;
};

}  // namespace kova::owner
