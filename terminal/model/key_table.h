// The key table and colours that a terminal has in force. One thread at a time.
#pragma once

#include <initializer_list>
#include <optional>

#include "common/aid.h"
#include "common/key_map_table.h"
#include "platform/base/pc_keys.h"
#include "terminal/model/dialect.h"

namespace kova::model {

// Built into the terminals that read a PC keyboard itself.
inline constexpr KeyMapEntry kPrintScreenKey{os::key::kPrintScreen, 0, KeyAction::print};
inline constexpr KeyMapEntry kPauseKey{os::key::kPause, static_cast<char>(Aid::clear), KeyAction::clear};

class KeyTable {
 public:
  // The keys that every terminal knows, and `own`.
  KeyTable(const Dialect& dialect, std::initializer_list<KeyMapEntry> own);

  // Takes the data of a 'K' command. Of a table that is cut short, only the whole entries count.
  void load(ConstBytes data);
  [[nodiscard]] bool wasLoaded() const { return loaded_; }

  [[nodiscard]] std::optional<KeyMapEntry> find(KeyCode key) const;
  [[nodiscard]] const ColourTable& colours() const { return table_.colours; }

 private:
  void setEntries(std::span<const KeyMapEntry> entries);

  KeyMapTable table_;
  bool byHalving_;
  bool loaded_ = false;
};

constexpr Byte characterOf(KeyCode key) { return static_cast<Byte>(key); }

// The order of a sorted table: by character, then by scan code.
constexpr unsigned rankOf(KeyCode key) { return unsigned{characterOf(key)} << 8 | key >> 8; }

}  // namespace kova::model
