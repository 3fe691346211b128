// Moves the values of a checked command into the command interface block, and its answers out again.
// Used on the task's own thread.
#pragma once

#include "cmdtools/cmdcheck/check.h"
#include "resdef/command/task.h"

namespace kova::interp {

using Operands = std::array<command::Task::Operand, kOperandSlots>;

// Fills in the code, the descriptor and the fields. Returns what goes into the slots.
Operands prepareBlock(WJXEIBLK& block, ParsedCommand& command);

// Gives the options that receive a field of the block their values.
void collectFields(WJXEIBLK& block, ParsedCommand& command);

}  // namespace kova::interp
