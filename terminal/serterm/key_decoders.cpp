/*
 * Turns the bytes of a serial display into key codes, with one state machine for displays that
 * send characters and one for those that send scan codes. An empty result means that a sequence
 * goes on or has ended without a key. On the character side a cursor key is given at once, while a
 * function key waits for the carriage return that ends its sequence. On the scan code side
 * KbdXlate does the translation, and its record carries the shift state from call to call. Both
 * sides may change the indicators, so bytes that give no key still count.
 */
#include "terminal/serterm/key_decoders.h"

namespace kova::serterm {
namespace {

namespace key = os::key;

constexpr char kEscape = '\033';

constexpr KeyCode kSystemRequest = 0x54E1;
constexpr KeyCode kBreak = 0x46E0;
constexpr KeyCode kEraseInput = key::function(9, {.ctrl = true});

constexpr KeyCode kPlainSlash = 0x002F;
constexpr KeyCode kKeypadSlash = 0xE02F;
constexpr KeyCode kCtrlKeypadSlash = 0x9500;
constexpr KeyCode kAltSlash = 0x3500;
constexpr KeyCode kAltKeypadSlash = 0xA400;
constexpr KeyCode kAltEnter = 0x1C00;
constexpr KeyCode kAltKeypadEnter = 0xA600;

constexpr Byte kSlashScanCode = 0x35;
constexpr Byte kSystemRequestScanCode = 0x54;

// No letter here may also be one of functionKey()'s. takeAfterEscape() asks both, and a shared
// letter would give one key at once and another at the next carriage return.
std::optional<KeyCode> cursorKey(char letter) {
  switch (letter) {
    case 'A': return key::kUp;
    case 'B': return key::kDown;
    case 'C': return key::kRight;
    case 'D': return key::kLeft;
    case 'H': return key::kHome;
    case 'I': return key::kEnd;
    case 'K': return kEraseInput;
    case 'Q': return key::kDelete;
    case '2': return key::kBackTab;
    default: return std::nullopt;
  }
}

std::optional<KeyCode> numberedKey(char letter, key::Modifiers held) {
  // Letters a to l are function keys 1 to 12, so 'c' gives 'c' - 'a' + 1 = 3.
  if (letter < 'a' || letter > 'l') return std::nullopt;
  return key::function(static_cast<unsigned>(letter - 'a' + 1), held);
}

std::optional<KeyCode> functionKey(char letter, bool shifted) {
  switch (letter) {
    case 'm':
    case 'n':
    case 'o': return key::function(static_cast<unsigned>(letter - 'm' + 1), {.ctrl = true});
    case '8': return key::kRightCtrl;
    case 'L': return key::kPause;
    case '%': return kSystemRequest;
    case '$': return key::kPrintScreen;
    default: return numberedKey(letter, {.shift = shifted});
  }
}

// The key that has the same scan code as `code`, but comes after the prefix of the grey keys.
KeyCode greyTwin(KeyCode code, bool tableLoaded) {
  // Keys that match none of these cases keep their scan code and get kGrey for a character: 0x4800
  // becomes scan code 0x48 with kGrey.
  if (model::characterOf(code) == '/') return tableLoaded ? kKeypadSlash : kPlainSlash;
  if (model::characterOf(code) == '\r') return key::kKeypadEnter;
  if (tableLoaded && code == kAltSlash) return kAltKeypadSlash;
  if (tableLoaded && code == key::kCtrlEnter) return key::kLineFeed;
  if (tableLoaded && code == kAltEnter) return kAltKeypadEnter;
  return key::withScanCode(code >> 8, key::kGrey);
}

}  // namespace

std::optional<KeyCode> CharacterDecoder::take(Byte byte, model::Indicators& indicators) {
  // The state is back at plain before the byte is looked at, so a handler must set it again if its
  // sequence goes on. A byte other than the carriage return drops the awaited key and is decoded
  // as plain.
  switch (std::exchange(state_, State::plain)) {
    case State::afterEscape: return takeAfterEscape(static_cast<char>(byte), indicators);
    case State::afterAlt: awaitReturn(numberedKey(static_cast<char>(byte), {.alt = true})); return std::nullopt;
    case State::beforeReturn: return byte == '\r' ? awaited_ : takePlain(byte);
    default: return takePlain(byte);
  }
}

std::optional<KeyCode> CharacterDecoder::takeSilence() {
  // Only a pause tells the Esc key from the start of a sequence. After ESC ! it gives no key, and
  // shifted_ stays set for the sequence that follows. The other states outlast a silence, so a
  // late carriage return still completes its key.
  if (state_ != State::afterEscape) return std::nullopt;
  state_ = State::plain;
  return shifted_ ? std::nullopt : std::optional(key::kEscape);
}

std::optional<KeyCode> CharacterDecoder::takePlain(Byte byte) {
  if (byte == kEscape) {
    state_ = State::afterEscape;
    return std::nullopt;
  }
  shifted_ = false;
  switch (byte) {
    case '\b': return key::kBackspace;
    case '\t': return key::kTab;
    case '\r': return key::kEnter;
    default: return byte;
  }
}

// The key that the shift sequence announces may come with an ESC of its own, or without.
std::optional<KeyCode> CharacterDecoder::takeAfterEscape(char byte, model::Indicators& indicators) {
  if (byte == '!' || (byte == kEscape && shifted_)) {
    shifted_ = true;
    state_ = State::afterEscape;
    return std::nullopt;
  }
  // The shift counts for one sequence: ESC ! c and a carriage return give function key 3 with
  // Shift, and a following ESC c gives it without.
  const bool shifted = std::exchange(shifted_, false);
  if (byte == 'A' && shifted) return std::nullopt;
  if (byte == 'P') indicators.insert = true;
  if (byte == ' ' || byte == '"') state_ = State::afterAlt;
  awaitReturn(functionKey(byte, shifted));
  return cursorKey(byte);
}

void CharacterDecoder::awaitReturn(std::optional<KeyCode> key) {
  if (!key) return;
  awaited_ = *key;
  state_ = State::beforeReturn;
}

std::optional<KeyCode> ScanCodeDecoder::take(Byte byte, bool tableLoaded, model::Indicators& indicators) {
  if (byte == key::kGrey || byte == key::kPausePrefix) {
    prefix_ = byte;
    return std::nullopt;
  }
  const Byte prefix = std::exchange(prefix_, 0);
  if (byte == kSystemRequestScanCode) return kSystemRequest;
  if (prefix == key::kPausePrefix) return takePause(byte);

  translation_.key.scanCode = byte;
  // KbdXlate builds on the shift state that translation_ holds from earlier bytes. Releases must
  // pass through here too, or a Shift key let go would still count as held.
  os::KbdXlate(&translation_);
  const os::KeyInfo& pressed = translation_.key;
  indicators.setShiftState(pressed.shiftState);
  if (translation_.event == os::KeyEvent::released) return std::nullopt;

  const KeyCode code = key::withScanCode(pressed.scanCode, pressed.character);
  if (code == 0) return shiftKey(prefix == key::kGrey);
  const bool ctrl = (pressed.shiftState & (os::shift::kLeftCtrl | os::shift::kRightCtrl)) != 0;
  if (tableLoaded && ctrl && pressed.scanCode == kSlashScanCode) return kCtrlKeypadSlash;
  return prefix == key::kGrey ? greyTwin(code, tableLoaded) : code;
}

// Pause is sent as Ctrl and Num Lock, which must not count as such.
std::optional<KeyCode> ScanCodeDecoder::takePause(Byte byte) {
  // A separate record keeps these codes out of translation_. An event that is neither press nor
  // release puts the prefix back, so that the next byte is taken aside as well.
  os::KBDTRANS aside{.key = {.scanCode = byte}};
  os::KbdXlate(&aside);
  if (aside.event == os::KeyEvent::pressed) return key::withScanCode(aside.key.scanCode, key::kPausePrefix);
  if (aside.event != os::KeyEvent::released) prefix_ = key::kPausePrefix;
  return std::nullopt;
}

KeyCode ScanCodeDecoder::shiftKey(bool grey) const {
  const std::uint16_t state = translation_.key.shiftState;
  const KeyCode held = key::heldShiftKey(state);
  // Letting go of a grey key while the left Ctrl key is held is no press of the right one.
  if (!grey || translation_.event == os::KeyEvent::shiftReleased) return held;
  // The right Ctrl and Alt keys share the scan codes of the left ones, and only the grey prefix
  // tells them apart.
  if (held == key::kLeftCtrl) return (state & os::shift::kScrollLockHeld) != 0 ? kBreak : key::kRightCtrl;
  return held == key::kLeftAlt ? key::kRightAlt : held;
}

}  // namespace kova::serterm
