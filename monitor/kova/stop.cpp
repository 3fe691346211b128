// kova stop
#include <cstdio>
#include <stdexcept>

#include "client/extapi16/call_entries.h"
#include "common/system_names.h"
#include "monitor/core/required.h"
#include "monitor/kova/subcommands.h"
#include "platform/ipc/queue.h"

namespace kova::monitor {

void stopMonitor(bool immediate) {
  const os::ProcessId monitor = os::Queue::open(kGlobalQueueName)->owner();
  if (monitor == os::kNoProcess) {
    throw std::runtime_error("no monitor is running on this machine. If you expected one, check KOVA_MACHINE.");
  }

  // The only refusal is that of a monitor that is already stopping, and that is waited for just the same.
  QrnSysCtlRequest request{.request = ControlRequest::shutdown,
                           .shutdownKind = immediate ? ShutdownKind::immediate : ShutdownKind::normal};
  _QRNPDPSI(&request);
  if (request.result != ControlResult::done && os::isAlive(monitor)) {
    throw std::runtime_error("the monitor cannot be reached just now. Try again, or send it SIGTERM.");
  }

  const os::Event never = required(os::Event::create(), "a semaphore");
  never.wait(os::kForever, monitor);
  std::puts("The monitor has stopped.");
}

}  // namespace kova::monitor
