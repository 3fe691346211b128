// kova start
#include <pthread.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "monitor/core/monitor.h"
#include "monitor/kova/assembly.h"
#include "monitor/kova/subcommands.h"
#include "platform/files/paths.h"
#include "platform/files/settings.h"

namespace kova::monitor {
namespace {

namespace fs = std::filesystem;

sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// Turns the first of these signals into a normal shutdown, and a second Ctrl-C into an immediate one.
// Every thread of the process must have them blocked.
std::jthread watchSignals(Monitor& monitor) {
  return std::jthread([&monitor](const std::stop_token& ending) {
    const std::stop_callback wake(ending, [self = pthread_self()] { pthread_kill(self, SIGINT); });
    const sigset_t signals = stopSignals();
    bool interrupted = false;
    for (int signal = 0; sigwait(&signals, &signal) == 0 && !ending.stop_requested();) {
      const bool again = signal == SIGINT && std::exchange(interrupted, true);
      monitor.requestStop(again ? StopState::immediate : StopState::normal);
    }
  });
}

// Programs that write files by bare names expect to run there. The paths in the environment keep their meaning.
void enterWorkDirectory() {
  for (const char* variable : {"KOVAWRK", "KOVARD", "KOVATEXT", "BMSMAP"}) {
    std::string absolute;
    for (const std::string& path : os::splitPathList(os::environmentValue(variable).value_or(""))) {
      absolute += (absolute.empty() ? "" : ";") + fs::absolute(os::hostPath(path)).string();
    }
    if (!absolute.empty()) setenv(variable, absolute.c_str(), 1);
  }
  std::error_code failure;
  fs::current_path(os::workDirectory(), failure);
  if (failure) {
    throw std::runtime_error("cannot enter the work directory " + os::workDirectory() + ": " + failure.message() +
                             ". Run \"kova init\" first.");
  }
}

}  // namespace

void runMonitor() {
  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // whoever reads the log may go away

  enterWorkDirectory();
  if (const auto settings = os::Settings::load(); !settings.problem().empty()) {
    throw std::runtime_error(settings.problem());
  }
  Monitor monitor;
  assemble(monitor);
  const std::jthread watcher = watchSignals(monitor);
  monitor.run();
}

}  // namespace kova::monitor
