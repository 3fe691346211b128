// Does a send or a receive at this terminal for the diagnostic hook of a task that runs at another.
// The task's own thread only.
#pragma once

#include "cmdtools/watcharea/link_records.h"
#include "resdef/command/task.h"

namespace kova::watch {

// Any task can start CED1, so nothing is done unless the block, the length and the semaphore are all sound.
// The hook is woken even when the task abends.
Status carry(command::Task& task, const EdfEventRecord& request);

}  // namespace kova::watch
