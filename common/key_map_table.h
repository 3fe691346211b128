// What a terminal's keys do and how its colours look: the data of the 'K' command. Any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/base/fields.h"

namespace kova {

// A key as a PC keyboard reports it: scan code in the high byte, character in the low.
using KeyCode = std::uint16_t;

enum class KeyAction : std::uint16_t {
  nothing = 0,
  sendAid = 1,
  right = 2,
  left = 3,
  up = 4,
  down = 5,
  backTab = 6,
  deleteCharacter = 7,
  clear = 8,
  eraseInput = 9,
  eraseToEndOfField = 10,
  mark = 11,
  resetModified = 12,
  shortRead = 13,
  cursorSelect = 14,
  tab = 15,
  newLine = 16,
  backspace = 17,
  print = 18,
  home = 19,
  toggleInsert = 20,
};

struct KeyMapEntry {
  Le<KeyCode> key;
  char aid;  // 0 = none
  Le<KeyAction> action;
};

// Cell attributes of one colour: foreground in the low four bits, background in the next three, then blink.
struct ColourEntry {
  Byte normal;
  Byte reverse;
  Byte blink;
  Byte underscore;
};

// Blue, red, pink, green, turquoise, yellow, white, and the status line.
using ColourTable = std::array<ColourEntry, 8>;

struct KeyMapTable {
  static constexpr std::size_t kCapacity = 75;

  Le16 count;
  std::array<KeyMapEntry, kCapacity> entries;  // by character, then scan code, for terminals that search by halving
  ColourTable colours;
};

static_assert(sizeof(KeyMapEntry) == 5 && sizeof(KeyMapTable) == 409 && offsetof(KeyMapTable, colours) == 377);

}  // namespace kova
