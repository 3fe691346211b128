// What a command leaves in EIBFN and EIBRCODE. Any thread.
#pragma once

#include <array>
#include <cstdint>

#include "common/command_block.h"

namespace kova {

// The group of commands in the high byte, the function in the low one. 0 for an internal function.
std::uint16_t functionCodeOf(Command command, const Descriptor& options);

using ResponseCode = std::array<Byte, 6>;

// All zeros for a condition that the function's group does not raise.
ResponseCode responseCodeOf(std::uint16_t functionCode, Condition condition);

}  // namespace kova
