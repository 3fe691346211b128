/*
 * Takes events from the terminals' blocks on one thread per session and passes them to waiting
 * callers and notify routines. watchTerminals() starts that thread or wakes it; each round of
 * run() lists the terminals afresh, waits without the anchor lock, and then queues what came with
 * the lock held. A failure from serving or queueing is stored in eventsStopped, which ends the
 * thread and keeps watchTerminals() from starting another.
 */
#include "client/extapi16/epi/event_thread.h"

#include "client/extapi16/epi/monitor_calls.h"

namespace kova::epi {
namespace {

thread_local bool isNotifyThread = false;

Failure threadFailure(Status status) { return {EPI_CAUSE_EVENTS_STOPPED, codeOf(status)}; }

Status runNotifyRoutine(const Terminal& terminal) {
  auto thread = os::Thread::start([notify = terminal.notify, index = terminal.index] {
    isNotifyThread = true;
    notify(index);
  });
  if (thread) thread->detach();
  return thread.status();
}

class EventThread {
 public:
  explicit EventThread(Session& session) : session_(session) {}

  void run() {
    while (!session_.terminated && !session_.eventsStopped && listWatched()) {
      lock_.unlock();
      const auto posted = os::waitAny(semaphores_, kWatchInterval, monitor_);
      lock_.lock();
      session_.eventsStopped = posted ? serve(*posted) : afterFailedWait(posted.status());
      session_.eventsChanged.notify_all();
    }
    session_.eventThreadRuns = false;
  }

 private:
  // Whether there is a terminal to watch. The wake semaphore comes last.
  bool listWatched() {
    watched_.clear();
    semaphores_.clear();
    for (const auto& terminal : session_.terminals) {
      if (!terminal || !terminal->block) continue;
      watched_.push_back(terminal);
      semaphores_.push_back(terminal->block->eventPosted());
      // The wait gets only the last listed terminal's process; after a timeout, afterFailedWait()
      // checks the watched terminals by their own cookies.
      monitor_ = monitorProcess(terminal->monitorCookie);
    }
    semaphores_.push_back(session_.wake);
    return !watched_.empty();
  }

  Failure serve(std::size_t position) {
    // With two terminals watched, positions 0 and 1 are theirs and position 2 is the wake
    // semaphore.
    if (position == watched_.size()) {
      session_.wake.reset();
      return {};
    }
    Terminal& terminal = *watched_[position];
    // Kept in a local, because queue() clears terminal.block on a terminalEnded event and the
    // block must still be acknowledged.
    const auto block = terminal.block;
    auto event = block->copyEvent(terminal.index);
    // The data of a monitor's last event goes with it.
    if (!event && !os::isAlive(monitorProcess(terminal.monitorCookie))) return afterFailedWait(Status::invalidProcess);
    const Failure failure = event ? queue(terminal, std::move(*event)) : threadFailure(event.status());
    block->acknowledgeEvent();
    return failure;
  }

  Failure afterFailedWait(Status status) {
    if (status != Status::timeout && status != Status::invalidProcess) return threadFailure(status);
    for (const auto& terminal : watched_) {
      const std::uint16_t reason = endReasonIfMonitorLost(terminal->monitorCookie);
      if (reason == 0) continue;
      QueuedEvent end;
      end.header.terminalIndex = static_cast<std::uint16_t>(terminal->index);
      end.header.kind = TermEventKind::terminalEnded;
      end.header.value = reason;
      // Abandoned first, because queue() drops the block; without one the terminal is not listed
      // again, so its end is reported once.
      terminal->block->abandon();
      if (const Failure failure = queue(*terminal, std::move(end))) return failure;
    }
    return {};
  }

  Failure queue(Terminal& terminal, QueuedEvent event) {
    // With 200 events waiting the next is not queued, and the failure returned here ends the
    // thread.
    if (session_.events.size() == kMaxQueuedEvents) return {EPI_CAUSE_QUEUE_FULL};
    const TermEventKind kind = event.header.kind;
    session_.events.push_back(std::move(event));

    terminal.taskReads = kind == TermEventKind::converse;
    if (kind == TermEventKind::taskStarted) terminal.transaction = Terminal::Transaction::running;
    if (kind == TermEventKind::terminalEnded) terminal.block = nullptr;

    // The event is already queued when the routine starts. The routine has a thread of its own,
    // since this one holds the anchor lock.
    const Status notified = terminal.notify != nullptr ? runNotifyRoutine(terminal) : Status::ok;
    return notified == Status::ok ? Failure{} : threadFailure(notified);
  }

  Session& session_;
  AnchorLock lock_{anchor().lock};
  std::vector<std::shared_ptr<Terminal>> watched_;
  std::vector<os::EventHandle> semaphores_;
  os::ProcessId monitor_ = os::kNoProcess;
};

}  // namespace

Failure watchTerminals(Session& session) {
  if (session.eventsStopped) return session.eventsStopped;
  if (session.eventThreadRuns) {
    session.wake.post();
    return {};
  }
  // An earlier thread has let go of the lock for good, so this cannot wait long.
  session.eventThread.join();
  // The new thread first waits for the anchor lock, which the caller holds, so eventThreadRuns is
  // set before run() can clear it.
  const Status status = os::Thread::start([&session] { EventThread(session).run(); }).moveTo(session.eventThread);
  session.eventThreadRuns = status == Status::ok;
  return session.eventThreadRuns ? Failure{} : systemFailure(status);
}

bool inNotifyRoutine() { return isNotifyThread; }

}  // namespace kova::epi
