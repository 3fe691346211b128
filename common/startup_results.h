// What TBLINIT gives back, in the COMMAREA, to the monitor that runs it for a terminal. A plain value;
// any thread.
#pragma once

#include <array>
#include <cstddef>

#include "platform/base/fields.h"

namespace kova {

struct StartupResults {
  // Of the worst message that the step logged, by the message id's last letter: I, W, E, S.
  enum class Severity : char { information = '0', warning = '1', error = '2', severe = '3' };

  Severity worstSeverity;
  // The leading part of the keyboard definition that was chosen to be loaded; all zeros when none was.
  std::array<Byte, 521> keyboard;
};

static_assert(Record<StartupResults> && sizeof(StartupResults) == 522 && offsetof(StartupResults, keyboard) == 1);

}  // namespace kova
