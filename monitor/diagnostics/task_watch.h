// The events of one watched task, and what becomes of the operator's answers. The task's own thread only.
#pragma once

#include "monitor/diagnostics/watching.h"

namespace kova::monitor {

// The task has a Dialogue at the watched terminal.
std::unique_ptr<Watcher> watchTask(Task& task, std::shared_ptr<Watching> watching);

}  // namespace kova::monitor
