// The codes of a PC keyboard, which the console, the window and the serial line all report. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/fields.h"
#include "platform/base/text.h"

namespace kova::os {

// Bits of a shift state.
namespace shift {
inline constexpr std::uint16_t kRight = 0x0001;
inline constexpr std::uint16_t kLeft = 0x0002;
inline constexpr std::uint16_t kNumLock = 0x0020;
inline constexpr std::uint16_t kCapsLock = 0x0040;
inline constexpr std::uint16_t kLeftCtrl = 0x0100;
inline constexpr std::uint16_t kLeftAlt = 0x0200;
inline constexpr std::uint16_t kRightCtrl = 0x0400;
inline constexpr std::uint16_t kRightAlt = 0x0800;
inline constexpr std::uint16_t kScrollLockHeld = 0x1000;
}  // namespace shift

struct KeyInfo {
  Byte character;  // 0 for a function key, 0xE0 for a grey one
  Byte scanCode;
  Reserved<2> status;
  Le16 shiftState;
  Reserved<4> time;
};

static_assert(sizeof(KeyInfo) == 10);

namespace key {

// Scan code in the high byte, character in the low.
using Code = std::uint16_t;

constexpr Code withScanCode(unsigned scanCode, unsigned character = 0) {
  return static_cast<Code>(scanCode << 8 | character);
}

// What the grey keys, and Pause, have for a character.
inline constexpr Byte kGrey = 0xE0;
inline constexpr Byte kPausePrefix = 0xE1;

inline constexpr Code kEscape = 0x011B;
inline constexpr Code kBackspace = 0x0E08;
inline constexpr Code kTab = 0x0F09;
inline constexpr Code kBackTab = 0x0F00;
inline constexpr Code kEnter = 0x1C0D;
inline constexpr Code kKeypadEnter = 0xE00D;
inline constexpr Code kCtrlEnter = 0x1C0A;
inline constexpr Code kLineFeed = 0x000A;  // Ctrl-Enter, as key tables know it
inline constexpr Code kPrintScreen = 0x37E0;
inline constexpr Code kPause = 0x45E1;

// These are on the keypad; their grey twins add kGrey.
inline constexpr Code kHome = 0x4700;
inline constexpr Code kUp = 0x4800;
inline constexpr Code kPageUp = 0x4900;
inline constexpr Code kLeft = 0x4B00;
inline constexpr Code kRight = 0x4D00;
inline constexpr Code kEnd = 0x4F00;
inline constexpr Code kDown = 0x5000;
inline constexpr Code kPageDown = 0x5100;
inline constexpr Code kInsert = 0x5200;
inline constexpr Code kDelete = 0x5300;

// The shift keys by themselves, as key tables know them.
inline constexpr Code kLeftCtrl = 0xC100;
inline constexpr Code kRightCtrl = 0xC200;
inline constexpr Code kLeftAlt = 0xC400;
inline constexpr Code kRightAlt = 0xC800;
inline constexpr Code kLeftShift = 0xD000;
inline constexpr Code kRightShift = 0xE000;

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// F1 to F12.
constexpr Code function(unsigned number, Modifiers held = {}) {
  struct ScanCodes {
    unsigned f1, f11;
  };
  ScanCodes first{0x3B, 0x85};
  if (held.shift) first = {0x54, 0x87};
  if (held.ctrl) first = {0x5E, 0x89};
  if (held.alt) first = {0x68, 0x8B};
  return withScanCode(number <= 10 ? first.f1 + number - 1 : first.f11 + number - 11);
}

// One of the ten keypad keys above, or its twin, with Ctrl held.
constexpr Code withCtrl(Code keypadKey) {
  switch (keypadKey & ~kGrey) {
    case kHome: return 0x7700;
    case kUp: return 0x8D00;
    case kPageUp: return 0x8400;
    case kLeft: return 0x7300;
    case kRight: return 0x7400;
    case kEnd: return 0x7500;
    case kDown: return 0x9100;
    case kPageDown: return 0x7600;
    case kInsert: return 0x9200;
    case kDelete: return 0x9300;
    default: return keypadKey;
  }
}

// Letters and digits have the scan codes of their places on the keyboard; other characters need none.
constexpr unsigned scanCodeOf(char character) {
  struct Row {
    std::string_view keys;
    unsigned first;
  };
  for (const Row& row : {Row{"1234567890", 0x02}, {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}}) {
    const std::size_t place = row.keys.find(lowerCase(character));
    if (place != row.keys.npos) return row.first + static_cast<unsigned>(place);
  }
  return 0;
}

// A letter or digit with Alt held; 0 for any other character.
constexpr Code withAlt(char character) {
  constexpr unsigned kDigitOffset = 0x76;
  return withScanCode(scanCodeOf(character) + (isDigit(character) ? kDigitOffset : 0));
}

constexpr Code ctrlLetter(char letter) { return withScanCode(scanCodeOf(letter), letter & 0x1F); }

// The code of the first shift key that is held; 0 when none is.
constexpr Code heldShiftKey(std::uint16_t shiftState) {
  struct ShiftKey {
    std::uint16_t bit;
    Code code;
  };
  for (const auto [bit, code] : {ShiftKey{shift::kLeftCtrl, kLeftCtrl},
                                 {shift::kRightCtrl, kRightCtrl},
                                 {shift::kLeftAlt, kLeftAlt},
                                 {shift::kRightAlt, kRightAlt},
                                 {shift::kLeft, kLeftShift},
                                 {shift::kRight, kRightShift}}) {
    if ((shiftState & bit) != 0) return code;
  }
  return 0;
}

}  // namespace key
}  // namespace kova::os
