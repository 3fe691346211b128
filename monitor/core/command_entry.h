// The entry behind EIB_ENTRY: runs one command for the calling thread's task, and leaves the answer in its block.
#pragma once

#include "common/command_block.h"

namespace kova::monitor {

// Returns the response number.
std::int32_t commandEntry(WJXEIBLK* block);

}  // namespace kova::monitor
