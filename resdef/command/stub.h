// The two routines that every transaction program contains: the call of the monitor's command entry,
// and the call of a linked program. Used on the task's own thread.
#pragma once

#include <cstdint>

#include "common/command_block.h"

extern "C" {

// `count` counts the block and the operands after it, which are far addresses passed as std::uint32_t.
// Stores them in the block's first slots, calls the monitor and returns its result; returns 1 without
// calling it when `count` is not 1 to 6 or the block names no entry.
std::int32_t _COBTMCS(unsigned count, kova::WJXEIBLK* block, ...);

// Runs the program whose address stands in `entryField`. Returns 0 whatever the program returned.
std::int32_t _QRNOUSSV(const kova::FarCode<kova::ProgramEntry>* entryField, kova::WJXEIBLK* block, void* commarea);
}
