// The screen that a terminal shows before its first transaction: the codes that exist and the keys that
// matter. Any thread.
#pragma once

#include <string>

#include "common/global_area.h"
#include "monitor/owner/device.h"

namespace kova::owner {

// The orders of an Erase/Write with one input field; empty for a screen smaller than 24 by 80.
std::string welcomeScreen(const QrnGlobalArea& system, Name<4> termId, unsigned rows, unsigned columns, KeyGuide keys);

}  // namespace kova::owner
