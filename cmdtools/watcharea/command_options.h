// The options of the command at which a watched task stands. Any thread.
#pragma once

#include <vector>

#include "cmdtools/syntax/verbs.h"
#include "cmdtools/watcharea/watch_area.h"

namespace kova::watch {

// The label and number pairs of a HANDLE command.
std::vector<HandlePair> handlePairs(const CmdTextCommarea& area, const WJXEIBLK& block);

// Those that the area's presence flags give the command, in the order in which they are shown.
std::vector<syntax::CmdOption> commandOptions(const CmdTextCommarea& area, const WJXEIBLK& block);

// Which of the area's argument slots leads to the option's value, counted from 0.
std::optional<std::size_t> argumentIndex(const syntax::CmdOption& option);

}  // namespace kova::watch
