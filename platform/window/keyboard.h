// Turns the toolkit's key events into the strokes of a PC keyboard. The window's thread only.
#pragma once

#include <vector>

#include "platform/base/code_page.h"
#include "platform/window/window.h"

namespace kova::os {

// For the key event in hand. An input method may give several characters at once; an unknown key gives nothing.
std::vector<KeyStroke> strokesOfEvent(bool released, const CodePage& codePage);

key::Modifiers modifiersOfEvent();

}  // namespace kova::os
