// SEND, RECEIVE, CONVERSE and ISSUE PRINT for a task that has a terminal. The forms that name a conversation are left
// to whoever serves those.
#pragma once

#include "monitor/core/command_table.h"
#include "monitor/terminal/map_library.h"

namespace kova::monitor {

void serveScreenCommands(CommandTable& commands, MapLibrary& maps);

}  // namespace kova::monitor
