/*
 * Registers the families of commands with the monitor first, and then adds its components in the
 * order in which they start.
 */
#include "monitor/kova/assembly.h"

#include "monitor/appc/appc_link.h"
#include "monitor/calls/external_calls.h"
#include "monitor/commands/families.h"
#include "monitor/diagnostics/diagnostics.h"
#include "monitor/files/file_control.h"
#include "monitor/lan/lan_link.h"
#include "monitor/messages/message_support.h"
#include "monitor/queues/queue_control.h"
#include "monitor/startup/start_up.h"
#include "monitor/terminal/terminal_control.h"

namespace kova::monitor {

void assemble(Monitor& monitor) {
  serveProgramControl(monitor);
  serveHandles(monitor);
  serveEnvironment(monitor);
  serveStorage(monitor);
  serveTime(monitor);
  serveIntervals(monitor);
  serveEnqueues(monitor);
  serveTaskControl(monitor);
  serveDumps(monitor);
  serveOutsideStarts(monitor);

  // Components start in this order, and stop in the opposite one: what lets work in comes last.
  monitor.add<FileControl>();
  monitor.add<QueueControl>();
  monitor.add<MessageSupport>();
  monitor.add<TerminalControl>();
  monitor.add<LinkControl>();
  monitor.add<Diagnostics>();
  // Starts when files, queues, messages, terminals and diagnostics have started, but before the
  // APPC and LAN links and the external calls. At the stop those three go first, and the files go
  // last.
  monitor.add<StartUp>();
  monitor.add<AppcLink>();
  monitor.add<LanLink>();
  monitor.add<ExternalCalls>();
}

}  // namespace kova::monitor
