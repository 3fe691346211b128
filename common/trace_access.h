// The two ways to come by the trace table: the monitor makes it, an outside program attaches it by
// name. Once made, either object may be used by any thread.
#pragma once

#include <cstddef>

#include "common/task_area.h"
#include "common/trace.h"
#include "platform/ipc/memory.h"

namespace kova {

// Keeps the table and its semaphores in being.
class TraceOwner {
 public:
  static constexpr std::size_t kMaxSlots = 2048;

  // An empty table in mode `off`, of 1 to kMaxSlots slots. One that an earlier monitor's writers still
  // hold is taken over.
  static Result<TraceOwner> create(std::size_t slotCount);

  // For the task areas.
  [[nodiscard]] Far<QrnTraceTable> address() const { return block_.address<QrnTraceTable>(); }
  [[nodiscard]] QrnTraceTable& table() const { return *block_.as<QrnTraceTable>(); }

 private:
  os::SharedBlock block_;
  os::Mutex mutex_;
  os::Event event_;
};

// The running monitor's table and global area, with a task area of no task built around them. It holds
// no semaphore open: they are to go with the monitor, so that no writer waits for a dead one to drain.
class TraceAttachment {
 public:
  // Fails when no monitor runs. `taskValue` marks the entries as this program's.
  static Result<TraceAttachment> attach(Name<4> taskValue);

  // Good while this object stays where it is.
  [[nodiscard]] Tracer tracer() const { return Tracer(taskArea_); }
  [[nodiscard]] const QrnTaskArea& taskArea() const { return taskArea_; }

 private:
  os::SharedBlock table_;
  os::SharedBlock global_;
  QrnTaskArea taskArea_{};
};

}  // namespace kova
