// The two directions in which CMDTEXT works. Every address in the area is checked before it is followed.
// The task's own thread only.
#pragma once

#include "cmdtools/overtype/value_text.h"
#include "cmdtools/watcharea/watch_area.h"
#include "common/installed_tables.h"

namespace kova::watch {

inline constexpr std::string_view kNoOperation = "NOOP";

// Writes the command at which the watched task stands into the area's lines.
void writeCommand(CmdTextCommarea& area, Far<FileTable> files);

// Stores the values of the lines that are marked as changed, and sets the result.
void applyChanges(CmdTextCommarea& area);

// How a value of the watched program is held, and shown in the area's mode.
ValueFormat formatOf(const CmdTextCommarea& area, syntax::DataType type, std::size_t length);

}  // namespace kova::watch
