/*
 * Passes requests to the task area's service entry, which answers in the request itself;
 * locateTerminal wraps one such call.
 */
#include "common/service_request.h"

#include "common/task_area.h"
#include "common/terminal_entry.h"

namespace kova {

SvcResult callService(QrnTaskArea& taskArea, SvcRequest& request) {
  if (ServiceEntry* entry = taskArea.serviceEntry.get()) {
    entry(&taskArea, &request);
  } else {
    request.result = SvcResult::refused;
  }
  return request.result;
}

TerminalEntry* locateTerminal(QrnTaskArea& taskArea, Name<4> termId) {
  SvcRequest request = serviceRequest(svc::kLocateTerminal, termId);
  // Every result but `done` gives null, `busy` and `refused` included.
  return callService(taskArea, request) == SvcResult::done ? request.answer.as<TerminalEntry>().get() : nullptr;
}

}  // namespace kova
