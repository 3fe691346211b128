// The two ways in which a display sends its keys. Each decoder takes the line's bytes one by one, and gives a
// key when one is complete. One thread at a time.
#pragma once

#include <optional>

#include "common/key_map_table.h"
#include "platform/serial/scan_codes.h"
#include "terminal/model/terminal.h"

namespace kova::serterm {

// Characters as they are, and escape sequences for the other keys.
class CharacterDecoder {
 public:
  // One sequence is no key, but switches insert mode on.
  std::optional<KeyCode> take(Byte byte, model::Indicators& indicators);
  // For a read that brought nothing.
  std::optional<KeyCode> takeSilence();

 private:
  enum class State { plain, afterEscape, afterAlt, beforeReturn };

  std::optional<KeyCode> takePlain(Byte byte);
  std::optional<KeyCode> takeAfterEscape(char byte, model::Indicators& indicators);
  void awaitReturn(std::optional<KeyCode> key);

  State state_ = State::plain;
  bool shifted_ = false;
  KeyCode awaited_ = 0;  // the key that a carriage return will complete
};

// The scan codes of a PC keyboard, for every press and release.
class ScanCodeDecoder {
 public:
  // A loaded key table can tell more of the keypad's keys apart. The indicators follow the shift state.
  std::optional<KeyCode> take(Byte byte, bool tableLoaded, model::Indicators& indicators);

 private:
  std::optional<KeyCode> takePause(Byte byte);
  [[nodiscard]] KeyCode shiftKey(bool grey) const;

  os::KBDTRANS translation_{};
  Byte prefix_ = 0;
};

}  // namespace kova::serterm
