// A 3270 terminal on the process's full-screen session. A process has one session, so the module serves
// one terminal, one request at a time. Its keyboard thread is never stopped: once called, the module must
// stay loaded.
#pragma once

#include "common/command_block.h"

namespace kova {

// The results are left in the request and its screen record.
extern "C" void CONSTERM(TermReq* request);

}  // namespace kova
