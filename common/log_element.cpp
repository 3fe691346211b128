/*
 * Copies one line, stamped with the time and the task's identity, into a shared block of its own
 * and queues the block's address.
 */
#include "common/log_element.h"

#include "common/task_area.h"
#include "platform/ipc/memory.h"

namespace kova {

Status writeLogLine(const QrnTaskArea& taskArea, std::string_view line) {
  if (!taskArea.logQueue) return Status::queueInvalidHandle;
  const Result<os::SharedBlock> block = os::SharedBlock::allocate(sizeof(StartupLogElement), os::Sharing::giveable);
  if (!block) return block.status();

  *block->as<StartupLogElement>() = {os::dateTime(), taskArea.processId, taskArea.taskValue, Name<130>(line)};
  // The log process must hold the block before it can read from the queued address.
  if (const Status given = block->giveTo(taskArea.logProcess); given != Status::ok) return given;
  return taskArea.logQueue.write({StartupLogElement::kQueueRequest, sizeof(StartupLogElement), block->address()});
}

}  // namespace kova
