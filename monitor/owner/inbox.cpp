/*
 * Passes events from the link's thread to the terminal's thread through a bounded queue, and
 * breaks off a read for a key when one arrives. reading_ tells announce() that such a read is
 * under way; it changes only under the mutex, so no event slips in unnoticed between the check for
 * news and the read.
 */
#include "monitor/owner/inbox.h"

namespace kova::owner {
namespace {

constexpr std::size_t kMaxEvents = 16;
constexpr std::chrono::seconds kPauseAfterFailure{1};

}  // namespace

void Inbox::put(Event event) {
  std::unique_lock lock(mutex_);
  // With 16 events queued, the next waits here until take() makes room or the inbox is closed.
  changed_.wait(lock, [this] { return closed_ || events_.size() < kMaxEvents; });
  events_.push_back(std::move(event));
  announce();
}

void Inbox::close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  announce();
}

void Inbox::announce() {
  if (std::exchange(reading_, false)) display_.stopReading(true);
  changed_.notify_all();
}

bool Inbox::isClosed() {
  const std::lock_guard lock(mutex_);
  // Events queued before close() are still handed out, so the inbox counts as closed only once it
  // is empty.
  return closed_ && events_.empty();
}

std::optional<Event> Inbox::take() {
  const std::lock_guard lock(mutex_);
  if (events_.empty()) return std::nullopt;
  Event event = std::move(events_.front());
  events_.pop_front();
  changed_.notify_all();
  return event;
}

void Inbox::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return hasNews(); });
}

std::optional<Input> Inbox::readKeys() {
  std::unique_lock lock(mutex_);
  if (hasNews()) return std::nullopt;
  reading_ = true;
  lock.unlock();
  std::optional<Input> input = display_.readModified();
  lock.lock();
  reading_ = false;
  // Withdrawn under the lock, so that it cannot cancel a stop meant for a later read.
  display_.stopReading(false);
  // Without news it was the device that failed, and it would fail again at once.
  if (!input) changed_.wait_for(lock, kPauseAfterFailure, [this] { return hasNews(); });
  return input;
}

}  // namespace kova::owner
