// The window terminal's title, icon, system menu and accelerators. They are a module of their own so that a site
// can put another, in its own language, in a work directory. Any thread.
#pragma once

#include "platform/window/window.h"

namespace kova {

extern "C" const os::WindowResources* TERMRES();

}  // namespace kova
