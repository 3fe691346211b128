// The families of commands and requests that need nothing but the monitor's core.
// Each function is called once, before the monitor starts.
#pragma once

#include "monitor/core/command_table.h"
#include "monitor/core/monitor.h"
#include "monitor/core/task.h"

namespace kova::monitor {

void serveProgramControl(Monitor& monitor);  // program start, LINK, XCTL, RETURN, ABEND
void serveHandles(Monitor& monitor);         // HANDLE, IGNORE, PUSH, POP
void serveEnvironment(Monitor& monitor);     // ADDRESS, ASSIGN, INQUIRE TRANSACTION
void serveStorage(Monitor& monitor);         // GETMAIN, FREEMAIN
void serveTime(Monitor& monitor);            // ASKTIME, FORMATTIME
void serveIntervals(Monitor& monitor);       // START, RETRIEVE, CANCEL, DELAY
void serveEnqueues(Monitor& monitor);        // ENQ, DEQ
void serveTaskControl(Monitor& monitor);     // SYNCPOINT, SIGNON, SIGNOFF, CHANGE TASK, PERFORM SHUTDOWN
void serveDumps(Monitor& monitor);           // DUMP
void serveOutsideStarts(Monitor& monitor);   // transactions that modules and other processes ask for

// The longest COMMAREA, and the most data that a START carries.
inline constexpr std::size_t kMaxDataLength = 32767;

// Whether the command has a SYSID that is not this system's. The monitor ships no command to another.
bool namesOtherSystem(Task& task, const Request& request);

}  // namespace kova::monitor
