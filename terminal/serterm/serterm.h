// A 3270 terminal on an ASCII display at a serial port, which the caller opens and names in the screen record.
// A loaded module serves one terminal, one request at a time.
#pragma once

#include "common/command_block.h"

namespace kova {

// The results are left in the request and its screen record.
extern "C" void SERTERM(TermReq* request);

}  // namespace kova
