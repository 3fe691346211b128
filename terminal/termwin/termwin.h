// A 3270 terminal in a desktop window. A loaded module serves one terminal, one request at a time.
#pragma once

#include "common/command_block.h"

namespace kova {

extern "C" {

// Starts the window's thread, with the window hidden, and plants the request entry in `request`, which must stay
// until the request letter has been 'E'. That entry gives 0 or -1, and needs no argument. This gives 0, -1 when the
// window cannot be made, or the system's code.
std::int32_t _TERMWIN(TermReq* request);

// Why the window could not be made, and what to do about it.
const char* kova_termwin_problem();

// Makes a read look at once whether it has been abandoned. Any thread.
void kova_termwin_interrupt();
}

}  // namespace kova
