/*
 * Reads the stop request through two far addresses, testing each result for null before using it.
 */
#include "common/task_area.h"

#include "common/global_area.h"

namespace kova {

bool stopsAtOnce(Far<QrnTaskArea> taskArea) {
  const QrnTaskArea* area = taskArea.get();
  const QrnGlobalArea* global = area != nullptr ? area->global.get() : nullptr;
  return global != nullptr && global->stopsAtOnce();
}

}  // namespace kova
