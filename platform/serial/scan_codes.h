// Turns the scan codes of a PC keyboard, with the American layout, into keys. Any thread.
#pragma once

#include "platform/base/pc_keys.h"

namespace kova::os {

enum class KeyEvent : std::uint16_t { pressed = 0, shiftPressed = 7, released = 0x40, shiftReleased = 0x47 };

// Kept by the caller from one scan code to the next, since it holds the shift state.
struct KBDTRANS {
  KeyInfo key;
  Le<KeyEvent> event;
};

// Takes the scan code in the record, whose top bit marks a release, and leaves the key in its place. A shift key
// has neither character nor scan code. It knows no prefixes, so both Ctrl keys are the left one; Alt likewise.
extern "C" void KbdXlate(KBDTRANS* record);

}  // namespace kova::os
