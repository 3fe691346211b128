// The options and operands of the commands on files.
#pragma once

namespace kova::monitor {

class CommandTable;
class FileControl;

void serveFileCommands(CommandTable& commands, FileControl& control);

}  // namespace kova::monitor
