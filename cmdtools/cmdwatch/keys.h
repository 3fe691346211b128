// What each key does on each display, and how it is labelled. Constant; any thread.
#pragma once

#include "cmdtools/watcharea/watch_area.h"

namespace kova::watch {

inline constexpr unsigned kLabelledKeys = 12;

enum class Action : std::uint8_t {
  repeat,
  undefined,
  goOn,
  back,
  help,
  switchHex,
  browseQueues,
  endSession,
  suppress,
  showBlock,
  showStorage,
  showUser,
  showStops,
  scrollBack,
  scrollForward,
  pageBack,
  pageForward,
  previous,
  next,
  abend,
  remember,
};

Action actionOf(const CmdTextCommarea& area, Aid key);
std::string_view labelOf(Action action);

// Enter with the cursor on a key's label counts as that key.
Aid selectedKey(Aid key, unsigned cursor);

Name<8> helpItemOf(const CmdTextCommarea& area);

}  // namespace kova::watch
