// CMDWATCH runs as a task of its own on the watched task's thread. So it has its own block, labels and unit of
// work, and nothing that it does can disturb those of the watched task. That thread only.
#pragma once

#include <stop_token>

#include "monitor/diagnostics/watching.h"

namespace kova::monitor {

// Runs CMDWATCH on the watching's area. False when it abended, as it does when its terminal is lost.
bool runDisplay(Task& watched, Watching& watching, const std::stop_token& interruption);

bool isDisplayTask(const Task& task);

}  // namespace kova::monitor
