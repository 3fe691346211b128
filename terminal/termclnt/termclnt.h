// The transaction's side of a terminal that another process owns. Any thread; the link's mutex orders
// the requests for one terminal.
#pragma once

#include <cstdint>

#include "common/command_block.h"

namespace kova {

// Passes the request's command through the link of its terminal entry. Returns 0, or the system's code for
// the step that failed, and then leaves `failed` in the command's place. A read's cursor counts from 1.
extern "C" std::uint32_t _TERMCLNT(TermReq* request);

}  // namespace kova
