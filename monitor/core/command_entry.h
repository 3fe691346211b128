// The entry behind EIB_ENTRY: runs one command for the calling thread's task, and leaves the answer in its block.
#pragma once

#include "monitor/core/request.h"

namespace kova::monitor {

class Task;

// Returns the response number.
std::int32_t commandEntry(WJXEIBLK* block);

// Its two halves, for a Watcher. The first throws nothing: an abend is noted in the task.
Response runHandler(Task& task, const Request& request);
void answer(Task& task, const Request& request, const Response& response);

// Where the program is to go on. Takes the abend exit when the task is abending.
std::uint16_t labelFor(Task& task, const Request& request, const Response& response);

}  // namespace kova::monitor
