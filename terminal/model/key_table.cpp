/*
 * Maps key codes to actions and attention identifiers, and holds the display's colours. The
 * constructor builds a sorted table from the terminal's own keys and the common ones; load can
 * later replace the keys and, given enough data, the colours. Both go through setEntries, which
 * cuts the list to capacity and fills the rest with unused slots. Find then searches from the
 * front or by halving, as the dialect says.
 */
#include "terminal/model/key_table.h"

#include <vector>

#include "common/aid.h"

namespace kova::model {
namespace {

using enum KeyAction;

// The search by halving probes the unused slots too, and relies on this key ranking after those in
// use.
constexpr KeyMapEntry kUnusedSlot{0xFFFF, 0, toggleInsert};

constexpr KeyMapEntry attention(KeyCode key, Aid aid, KeyAction action = sendAid) {
  return {key, static_cast<char>(aid), action};
}

constexpr KeyMapEntry editing(KeyCode key, KeyAction action) { return {key, 0, action}; }

// F1 to F10 have consecutive scan codes, with Alt as without.
constexpr KeyCode kF1 = 0x3B00;
constexpr KeyCode kAltF1 = 0x6800;

// The high byte of a code is the scan code and the low byte the character, so Enter is 0x1C with
// 0x0D. Ctrl-Enter stands as a bare line feed, the form in which the console's keyCodeOf delivers
// it.
constexpr KeyMapEntry kCommonKeys[] = {
    attention(0x8500, Aid::pf11),            // F11
    attention(0x8600, Aid::pf12),            // F12
    attention(0x8B00, Aid::pf23),            // Alt-F11
    attention(0x8C00, Aid::pf24),            // Alt-F12
    attention(0x7800, Aid::pf11),            // Alt-1
    attention(0x7900, Aid::pf12),            // Alt-2
    attention(0x7A00, Aid::pf23),            // Alt-3
    attention(0x7B00, Aid::pf24),            // Alt-4
    attention(0xC200, Aid::enter),           // right Ctrl
    attention(0x000A, Aid::enter),           // Ctrl-Enter
    attention(0x5E00, Aid::pa1, shortRead),  // Ctrl-F1
    attention(0x5F00, Aid::pa2, shortRead),  // Ctrl-F2
    attention(0x6000, Aid::pa3, shortRead),  // Ctrl-F3
    attention(0x6700, Aid::clear, clear),    // Ctrl-F10
    attention(0x011B, Aid::clear, clear),    // Esc
    editing(0x0F09, tab),                    // Tab
    editing(0x0F00, backTab),                // Shift-Tab
    editing(0x1C0D, newLine),                // Enter
    editing(0xE00D, newLine),                // keypad Enter
    editing(0x0E08, backspace),              // Backspace
    editing(0x6500, eraseToEndOfField),      // Ctrl-F8
    editing(0x7500, eraseToEndOfField),      // Ctrl-End
    editing(0x6300, cursorSelect),           // Ctrl-F6
    editing(0x6400, cursorSelect),           // Ctrl-F7
    editing(0x6600, eraseInput),             // Ctrl-F9
    editing(0x1900, print),                  // Alt-P
};

// Each of these is on the keypad, and has a grey twin whose character is this one.
constexpr KeyCode kGrey = 0x00E0;
constexpr KeyMapEntry kTwinKeys[] = {
    attention(0x4900, Aid::pf7),         // PgUp
    attention(0x5100, Aid::pf8),         // PgDn
    editing(0x4D00, right),              // Right
    editing(0x4B00, left),               // Left
    editing(0x4800, up),                 // Up
    editing(0x5000, down),               // Down
    editing(0x4700, home),               // Home
    editing(0x4F00, eraseToEndOfField),  // End
    editing(0x5300, deleteCharacter),    // Del
    editing(0x5200, toggleInsert),       // Ins
};

// The order of the rows matters: a colour's low three bits, less one, pick the row, and the status
// line takes the last.
constexpr ColourTable kDefaultColours{{
    {0x03, 0x10, 0x83, 0x39},  // blue
    {0x0C, 0x40, 0x8C, 0x3C},  // red
    {0x0D, 0x50, 0x8D, 0x3D},  // pink
    {0x0A, 0x20, 0x8A, 0x3A},  // green
    {0x0B, 0x30, 0x8B, 0x3B},  // turquoise
    {0x0E, 0x60, 0x8E, 0x3E},  // yellow
    {0x0F, 0x70, 0x8F, 0x3F},  // white
    {0x0A, 0x30, 0x8B, 0x3B},  // status line
}};

std::vector<KeyMapEntry> builtInKeys(std::vector<KeyMapEntry> keys) {
  keys.insert(keys.end(), std::begin(kCommonKeys), std::end(kCommonKeys));
  for (const KeyMapEntry& key : kTwinKeys) {
    keys.push_back(key);
    // PgUp, for example, is entered as 0x4900 and as 0x49E0.
    keys.push_back({static_cast<KeyCode>(key.key | kGrey), key.aid, key.action});
  }
  for (unsigned index = 0; index < 10; ++index) {
    // The scan code sits in the high byte, hence the shift. At index 9 the codes are 0x4400 for
    // PF10 and, with Alt, 0x7100 for PF22.
    keys.push_back(attention(static_cast<KeyCode>(kF1 + (index << 8)), pfKey(1 + index)));
    keys.push_back(attention(static_cast<KeyCode>(kAltF1 + (index << 8)), pfKey(13 + index)));
  }
  // Uses the same ranking as find, without which halving would miss keys. The sort does not keep
  // equal keys in their order, so a key should be listed once.
  std::ranges::sort(keys, {}, [](const KeyMapEntry& entry) { return rankOf(entry.key); });
  return keys;
}

}  // namespace

KeyTable::KeyTable(const Dialect& dialect, std::initializer_list<KeyMapEntry> own)
    : table_{.colours = kDefaultColours}, byHalving_(dialect.searchesKeysByHalving) {
  setEntries(builtInKeys(own));
}

void KeyTable::load(ConstBytes data) {
  // Data too short to hold even the count leaves the table as it was.
  if (data.size() < sizeof(KeyMapTable::count)) return;
  KeyMapTable given{};
  copyBytes(bytesOf(given), data);
  // The count is not taken at its word: if it says 100 but only 40 entries and a part of another
  // are there, 40 are used.
  const std::size_t whole = (data.size() - sizeof(given.count)) / sizeof(KeyMapEntry);
  setEntries(slice<const KeyMapEntry>(given.entries, 0, std::min<std::size_t>(given.count, whole)));
  // Data that end before the whole table are taken for keys alone, and the present colours stay.
  if (data.size() >= sizeof(KeyMapTable)) table_.colours = given.colours;
  loaded_ = true;
}

void KeyTable::setEntries(std::span<const KeyMapEntry> entries) {
  entries = slice(entries, 0, KeyMapTable::kCapacity);
  table_.count = static_cast<std::uint16_t>(entries.size());
  // Clears all slots first, so that no entry of a longer earlier table survives behind the new
  // ones.
  table_.entries.fill(kUnusedSlot);
  std::ranges::transform(entries, table_.entries.begin(), [](KeyMapEntry entry) {
    // An action numbered above toggleInsert becomes sendAid, so an action added after that one
    // would be lost here unless the limit moves too.
    if (entry.action.value() > toggleInsert) entry.action = sendAid;
    return entry;
  });
}

std::optional<KeyMapEntry> KeyTable::find(KeyCode key) const {
  if (!byHalving_) {
    // Only the slots in use are looked at, and of entries with the same key the first wins.
    for (const KeyMapEntry& entry : std::span(table_.entries).first(table_.count)) {
      if (entry.key == key) return entry;
    }
    return std::nullopt;
  }
  // Written out, because which keys of an unsorted table are found depends on where the probes fall.
  for (std::size_t low = 1, high = KeyMapTable::kCapacity; low <= high;) {
    // Low and high count from 1 so that high can fall to 0 and end the loop; counted from 0, the
    // unsigned value would wrap below the first slot.
    const std::size_t probe = (low + high) / 2;
    const KeyMapEntry& entry = table_.entries[probe - 1];
    if (entry.key == key) return entry;
    if (rankOf(entry.key) < rankOf(key)) {
      low = probe + 1;
    } else {
      high = probe - 1;
    }
  }
  return std::nullopt;
}

}  // namespace kova::model
