#include "platform/serial/scan_codes.h"

namespace kova::os {
namespace {

using key::Code;
using namespace std::string_view_literals;

constexpr Byte kReleaseBit = 0x80;
constexpr Byte kTab = 0x0F;
constexpr Byte kEnter = 0x1C;
constexpr Byte kCapsLock = 0x3A;
constexpr Byte kF1 = 0x3B;
constexpr Byte kNumLock = 0x45;
constexpr Byte kKeypad = 0x47;
constexpr Byte kF11 = 0x57;

// By scan code.
constexpr std::string_view kPlain = "\0\0331234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 "sv;
constexpr std::string_view kShifted = "\0\033!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 "sv;
constexpr std::string_view kKeypadCharacters = "789-456+1230.";
static_assert(kPlain.size() == kCapsLock && kShifted.size() == kCapsLock);

// The bit of the shift state that is set while this key is held; 0 for any other key.
std::uint16_t heldBitOf(Byte scanCode) {
  switch (scanCode) {
    case 0x1D: return shift::kLeftCtrl;
    case 0x2A: return shift::kLeft;
    case 0x36: return shift::kRight;
    case 0x38: return shift::kLeftAlt;
    case 0x46: return shift::kScrollLockHeld;
    default: return 0;
  }
}

Code typewriterKey(Byte scanCode, key::Modifiers held, bool capsLock) {
  const char plain = kPlain[scanCode];
  const bool letter = plain >= 'a' && plain <= 'z';
  if (held.alt) return key::withAlt(plain) != 0 ? key::withAlt(plain) : key::withScanCode(scanCode);
  if (held.ctrl && scanCode == kEnter) return key::kCtrlEnter;
  if (held.ctrl) return letter ? key::ctrlLetter(plain) : key::withScanCode(scanCode);
  if (held.shift && scanCode == kTab) return key::kBackTab;
  return key::withScanCode(scanCode, held.shift != (capsLock && letter) ? kShifted[scanCode] : plain);
}

Code keypadKey(Byte scanCode, key::Modifiers held, bool numLock) {
  const char character = kKeypadCharacters[scanCode - kKeypad];
  if (held.ctrl) return key::withCtrl(key::withScanCode(scanCode));
  const bool typesCharacter = character == '-' || character == '+' || held.shift != numLock;
  return key::withScanCode(scanCode, typesCharacter ? character : 0);
}

Code keyOf(Byte scanCode, std::uint16_t state) {
  const auto isSet = [state](unsigned bits) { return (state & bits) != 0; };
  const key::Modifiers held{isSet(shift::kLeft | shift::kRight), isSet(shift::kLeftCtrl), isSet(shift::kLeftAlt)};
  if (scanCode < kPlain.size()) return typewriterKey(scanCode, held, isSet(shift::kCapsLock));
  if (scanCode >= kF1 && scanCode < kF1 + 10) return key::function(1 + scanCode - kF1, held);
  if (scanCode == kF11 || scanCode == kF11 + 1) return key::function(11 + scanCode - kF11, held);
  if (scanCode >= kKeypad && scanCode < kKeypad + kKeypadCharacters.size()) {
    return keypadKey(scanCode, held, isSet(shift::kNumLock));
  }
  return key::withScanCode(scanCode);
}

}  // namespace

void KbdXlate(KBDTRANS* record) {
  const bool released = (record->key.scanCode & kReleaseBit) != 0;
  const auto scanCode = static_cast<Byte>(record->key.scanCode & ~kReleaseBit);
  std::uint16_t state = record->key.shiftState;
  Code code = 0;
  if (const std::uint16_t bit = heldBitOf(scanCode); bit != 0) {
    state = static_cast<std::uint16_t>(released ? state & ~bit : state | bit);
    record->event = released ? KeyEvent::shiftReleased : KeyEvent::shiftPressed;
  } else {
    if (!released && scanCode == kCapsLock) state ^= shift::kCapsLock;
    if (!released && scanCode == kNumLock) state ^= shift::kNumLock;
    code = keyOf(scanCode, state);
    record->event = released ? KeyEvent::released : KeyEvent::pressed;
  }
  record->key = {.character = static_cast<Byte>(code), .scanCode = static_cast<Byte>(code >> 8), .shiftState = state};
}

}  // namespace kova::os
