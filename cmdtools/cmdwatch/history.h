// The ten latest displays, kept page by page in a temporary storage queue. The task's own thread only.
#pragma once

#include "cmdtools/cmdwatch/screens.h"

namespace kova::watch {

// Makes the display that is being shown the newest.
void remember(Stop& stop);

// Leaves the live display for a remembered one, or with 0 goes back to it. False when there is no such display.
bool chooseDisplay(Stop& stop, unsigned number);

// The current page of the remembered display that has been chosen.
Screen recall(Stop& stop);

}  // namespace kova::watch
