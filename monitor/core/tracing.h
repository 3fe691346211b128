// The trace table, and the thread that follows its mode: it tells clients whether anything is traced, and
// in the draining mode it empties the table into TRACE.LOG in the work directory.
#pragma once

#include <atomic>
#include <string>

#include "common/trace_access.h"
#include "platform/files/file.h"
#include "platform/process/thread.h"

namespace kova::monitor {

class Monitor;

class Tracing {
 public:
  explicit Tracing(Monitor& monitor);
  ~Tracing() { end(); }

  // Stops following the mode, and ends a drain that is under way. Later calls do nothing.
  void end();

 private:
  void follow();
  void beginDrain();
  void drain();
  void endDrain();

  Monitor& monitor_;
  TraceOwner owner_;
  QrnTraceTable& table_;
  os::MutexHandle mutex_;
  os::EventHandle event_;
  os::File file_;
  std::size_t nextToDrain_ = 0;  // counted from 0
  std::atomic<bool> ending_ = false;
  os::Thread thread_;
};

}  // namespace kova::monitor
