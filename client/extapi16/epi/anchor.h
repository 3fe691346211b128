// The presentation interface's state in this process. Any thread, while it holds `lock`, which is never
// held across a call to the monitor.
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "client/extapi16/epi/terminal.h"
#include "platform/process/thread.h"

namespace kova::epi {

inline constexpr std::size_t kMaxQueuedEvents = 200;

// How long a wait lasts before the waiter looks whether the monitor still runs.
inline constexpr os::Milliseconds kWatchInterval{5000};

using AnchorLock = std::unique_lock<std::mutex>;

// What lives from initialise to terminate. A call that is under way keeps it alive beyond that.
struct Session {
  std::uint32_t version = 0;
  bool terminated = false;
  Name<8> listedSystem{};
  std::uint32_t monitorCookie = 0;
  std::array<std::shared_ptr<Terminal>, EPI_MAX_TERMINALS> terminals;  // null: free

  std::deque<QueuedEvent> events;
  std::condition_variable eventsChanged;
  Failure eventsStopped;  // why no more will come

  os::Event wake;  // makes the event thread read `terminals` afresh
  bool eventThreadRuns = false;
  os::Thread eventThread;
};

struct EpiAnchor {
  std::mutex lock;
  std::shared_ptr<Session> session;  // null: not initialised
  bool terminated = true;            // false from the first attempt to initialise
  Failure failure;                   // of the calls that concern no terminal
};

EpiAnchor& anchor();

// The opening of every entry: takes the anchor lock, and checks what all entries check.
class Call {
 public:
  enum class Accepts { added, addedOrBeingDeleted };

  // A call that concerns no terminal.
  Call();

  // A call for one terminal, whose last failure it forgets.
  explicit Call(std::int16_t index, Accepts accepts = Accepts::added);

  // EPI_OK when the call may go on.
  [[nodiscard]] EpiResult refusal() const { return refusal_; }

  [[nodiscard]] Session& session() const { return *session_; }
  [[nodiscard]] Terminal& terminal() const { return *terminal_; }
  [[nodiscard]] AnchorLock& lock() { return lock_; }

  // Keeps the failure for _KOVA_EpiGetSysError, and gives EPI_FAILED.
  EpiResult fail(Failure failure) const;

  // Runs `work` without the lock.
  template <class Work>
  auto unlocked(Work work) {
    lock_.unlock();
    auto outcome = work();
    lock_.lock();
    return outcome;
  }

 private:
  [[nodiscard]] EpiResult refuseNotifyRoutine() const;

  AnchorLock lock_{anchor().lock};
  std::shared_ptr<Session> session_ = anchor().session;
  std::shared_ptr<Terminal> terminal_;
  EpiResult refusal_ = EPI_NOT_INITIALISED;
};

// The terminal at that index if the application has been given it, else null.
std::shared_ptr<Terminal> findTerminal(const Session& session, std::int16_t index);

// Fills a text of a public record: padded with blanks, and ended by a zero byte.
template <std::size_t N>
void setText(char (&field)[N], std::string_view text) {
  std::ranges::copy(Name<N - 1>(text).view(), field);
  field[N - 1] = '\0';
}

}  // namespace kova::epi
