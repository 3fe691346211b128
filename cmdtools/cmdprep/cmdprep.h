// Prepares a command for the gateway: turns its argument-flag text into the gateway's flags. Any thread.
#pragma once

#include "cmdtools/cmdgate/cmdgate.h"

namespace kova::gate {

// The text has a letter for each option and begins like the command's descriptor. Returns 0, or 1 with the
// flags cleared when the gateway has no such command or the text is too short to name the object.
extern "C" std::int32_t _QRNCharToBitFlags(const char* text, std::uint32_t length, std::uint16_t command,
                                           CommandFlags* flags);

}  // namespace kova::gate
