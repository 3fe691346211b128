// INQUIRE TERMINAL, INQUIRE NETNAME and SET TERMINAL.
#pragma once

#include "monitor/core/command_table.h"
#include "monitor/terminal/terminal_table.h"

namespace kova::monitor {

void serveStatusCommands(CommandTable& commands, TerminalTable& terminals);

}  // namespace kova::monitor
