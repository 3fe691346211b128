/*
 * Runs one terminal from installation to the message that tells how it ended. One thread waits for
 * signals, another moves events from the link to the inbox, and the calling thread runs the
 * dialogue. Both helper threads are stopped and joined by the destructors of their owners, so the
 * order in which ownTerminal() declares its objects matters.
 */
#include "monitor/owner/owner.h"

#include <pthread.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "monitor/owner/dialogue.h"

namespace kova::owner {
namespace {

sigset_t leavingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, number);
  return signals;
}

// Turns the first signal into an orderly leaving. A second one ends the process, for when the monitor hangs.
class SignalWatch {
 public:
  explicit SignalWatch(const Link& link)
      : thread_([&link](const std::stop_token& stop) {
          const sigset_t signals = leavingSignals();
          int number = 0;
          sigwait(&signals, &number);
          link.stop();
          if (stop.stop_requested()) return;
          sigwait(&signals, &number);
          if (stop.stop_requested()) return;
          // The signal is still blocked here, so raising it would only leave it pending.
          // Unblocking it first lets it end the process.
          pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
          std::raise(number);
        }) {}

  // The stop request comes first, so that the thread finds it when SIGTERM wakes it from either
  // sigwait(). The jthread then joins.
  ~SignalWatch() {
    thread_.request_stop();
    pthread_kill(thread_.native_handle(), SIGTERM);
  }

 private:
  std::jthread thread_;
};

// Moves events from the link to the inbox, so that the monitor never waits for the device or the operator.
class Courier {
 public:
  Courier(Link& link, Inbox& inbox)
      : link_(link), inbox_(inbox), thread_([&link, &inbox] {
          while (std::optional<Event> event = link.nextEvent()) inbox.put(std::move(*event));
          // Passes the end of the link on to whoever reads the inbox.
          inbox.close();
        }) {}

  // Without stop() the join that follows could wait forever in nextEvent().
  ~Courier() {
    link_.stop();
    inbox_.close();
  }

 private:
  Link& link_;
  Inbox& inbox_;
  std::jthread thread_;
};

}  // namespace

std::string ownTerminal(std::unique_ptr<Device> device, std::optional<Name<4>> termId) {
  const sigset_t signals = leavingSignals();
  // Done before any thread starts, since new threads inherit the mask. A thread with these signals
  // unblocked could receive one in place of sigwait().
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  Link link;
  const SignalWatch signalWatch(link);
  const OwnerInstallArea installed =
      link.install(termId ? std::span<const Name<4>>(&*termId, 1) : device->usualTerminals());
  const std::string terminal = "Terminal " + std::string(installed.definition.key.name.text());

  Display display(std::move(device), installed, link.taskArea());
  Inbox inbox(display);
  // Declared after the link and the inbox, so that its thread is joined before either is
  // destroyed.
  const Courier courier(link, inbox);
  Dialogue dialogue(link, display, inbox);
  const bool endedByMonitor = dialogue.run();

  // Asked first, because a shutdown can also end the dialogue from the monitor's side and deserves
  // the more exact message.
  if (link.globalArea().isStopping()) return terminal + " has ended: the monitor was shut down.";
  if (endedByMonitor) return dialogue.lastWords() + terminal + " has ended.";
  if (link.monitorIsAlive()) return terminal + " has ended.";
  throw std::runtime_error("the monitor has gone. See its log, and start it again with 'kova start'.");
}

}  // namespace kova::owner
