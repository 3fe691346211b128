/*
 * Takes one key off the front of the terminal's bytes. The first byte picks the path: Esc goes to
 * decodeEscape and perhaps on to decodeSequence, a byte of 0x80 or more to decodeUtf8, and the
 * rest to keyOfAscii. No state is kept between calls, so after a length of 0 the caller must come
 * again with the same bytes and more behind them. `final` breaks that wait: an unfinished Esc
 * sequence becomes the Esc key, and cut-off UTF-8 becomes bytes that are no key.
 */
#include "platform/console/key_decoder.h"

#include <bit>
#include <charconv>

#include "platform/base/pc_keys.h"

namespace kova::os {
namespace {

using key::Code;

constexpr char kEscape = '\x1B';

constexpr DecodedKey kIncomplete{0, 0};

// As a sequence's second parameter carries them, plus one.
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;

Code functionKey(unsigned number, unsigned modifiers) {
  return key::function(number, {(modifiers & kShift) != 0, (modifiers & kCtrl) != 0, (modifiers & kAlt) != 0});
}

// The numbers in "ESC [ number ~" of F1 to F20. F13 and up are F1 and up with Shift.
constexpr unsigned kFunctionKeyNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                            23, 24, 25, 26, 28, 29, 31, 32, 33, 34};

struct GreyKey {
  char letter;          // in "ESC [ letter"
  unsigned numbers[2];  // in "ESC [ number ~"
  Code twin;            // on the keypad
};

constexpr GreyKey kGreyKeys[] = {
    {'A', {}, key::kUp},       {'B', {}, key::kDown},       {'C', {}, key::kRight},    {'D', {}, key::kLeft},
    {'H', {1, 7}, key::kHome}, {'F', {4, 8}, key::kEnd},    {0, {2, 2}, key::kInsert}, {0, {3, 3}, key::kDelete},
    {0, {5, 5}, key::kPageUp}, {0, {6, 6}, key::kPageDown},
};

Code keyOfSequence(char last, unsigned number, unsigned modifiers) {
  // A missing number reads as 0, and the unused number slots of kGreyKeys are 0 too. Without the
  // second test "ESC [ ~" would match the first row and come out as Up.
  const bool numbered = last == '~' && number != 0;
  for (const GreyKey& grey : kGreyKeys) {
    if (numbered ? grey.numbers[0] == number || grey.numbers[1] == number : grey.letter == last) {
      return (modifiers & kCtrl) != 0 ? key::withCtrl(grey.twin) : grey.twin | key::kGrey;
    }
  }
  for (unsigned index = 0; numbered && index < std::size(kFunctionKeyNumbers); ++index) {
    // 24 has index 11 and gives F12; 25 has index 12, wraps to F1 and gets Shift added.
    if (kFunctionKeyNumbers[index] == number) return functionKey(index % 12 + 1, modifiers | (index < 12 ? 0 : kShift));
  }
  if (last >= 'P' && last <= 'S') return functionKey(static_cast<unsigned>(last - 'P' + 1), modifiers);
  if (last == 'M') return key::kKeypadEnter;
  return last == 'Z' ? key::kBackTab : 0;
}

// from_chars leaves `number` alone when there is no digit or the value overflows, so both give 0.
// It stops at the first other character: "5:1" gives 5.
unsigned numberAtStart(std::string_view text) {
  unsigned number = 0;
  std::from_chars(text.begin(), text.end(), number);
  return number;
}

// "ESC [" or "ESC O", parameters, and a final character.
DecodedKey decodeSequence(std::string_view input) {
  // The Linux console's F1 to F5, "ESC [ [ A" to "ESC [ [ E". This has to come before the general
  // scan, which would take the second '[' for the final character and leave the letter behind as
  // typed text.
  if (input.starts_with("\x1B[[")) {
    if (input.size() < 4) return kIncomplete;
    const bool known = input[3] >= 'A' && input[3] <= 'E';
    return {4, known ? functionKey(static_cast<unsigned>(input[3] - 'A' + 1), 0) : Code{0}};
  }
  const std::size_t end = input.find_first_not_of("0123456789:;<=>?", 2);
  if (end == input.npos) return kIncomplete;
  // A control character breaks the sequence off and is not counted in the length, so an Esc that
  // starts the next key is still there for the next call.
  if (input[end] < ' ') return {end, 0};

  const std::string_view parameters = input.substr(2, end - 2);
  const std::size_t separator = parameters.find(';');
  unsigned modifiers = separator != parameters.npos ? numberAtStart(parameters.substr(separator + 1)) : 0;
  // "ESC O 5 P" has only the modifier, while in "ESC [ 1;5A" it follows the separator. Both give
  // 5, and less one that is 4, kCtrl: Ctrl+F1 and Ctrl+Up.
  if (input[1] == 'O' && separator == parameters.npos) modifiers = numberAtStart(parameters);
  // An absent modifier stays 0, since 0 - 1 would wrap and set every modifier bit.
  const Code code = keyOfSequence(input[end], numberAtStart(parameters), modifiers == 0 ? 0 : modifiers - 1);
  // After "ESC O", anything but a key is text typed after Esc.
  return code == 0 && input[1] == 'O' ? DecodedKey{1, key::kEscape} : DecodedKey{end + 1, code};
}

// Alt comes as Esc before the key. Only digits and P count, so that a word typed fast after Esc stays a word.
DecodedKey decodeEscape(std::string_view input, bool final) {
  if (input.size() == 1) return final ? DecodedKey{1, key::kEscape} : kIncomplete;
  const char second = input[1];
  if (second == '[' || second == 'O') {
    const DecodedKey decoded = decodeSequence(input);
    // Only the Esc is used up here; the bytes behind it are decoded as keys of their own by later
    // calls.
    return decoded.length == 0 && final ? DecodedKey{1, key::kEscape} : decoded;
  }
  if (second == 'p' || isDigit(second)) return {2, key::withAlt(second)};
  return {1, key::kEscape};
}

Code keyOfAscii(char character) {
  switch (character) {
    case '\r': return key::kEnter;
    case '\n': return key::kCtrlEnter;
    case '\t': return key::kTab;
    case '\b':
    case '\x7F': return key::kBackspace;
    default: break;
  }
  // Must follow the switch, because Backspace, Tab and both Enters lie in this range too: 9 would
  // turn into Ctrl+I. As an example, 3 becomes 'c'.
  if (character >= 1 && character <= 26) return key::ctrlLetter(static_cast<char>(character - 1 + 'a'));
  return key::withScanCode(key::scanCodeOf(character), static_cast<Byte>(character));
}

// The leading one bits of the first byte give the length: 0xE2 has three. A stray continuation
// byte has one and is dropped alone. E2 82 AC starts with 0xE2 & 0x0F = 2, then grows to 0x82 and
// to 0x20AC, the euro sign. A glyph that the code page lacks uses up its bytes and gives code 0.
DecodedKey decodeUtf8(std::string_view input, bool final, const CodePage& codePage) {
  const auto first = static_cast<Byte>(input[0]);
  const auto length = static_cast<std::size_t>(std::countl_one(first));
  if (length < 2 || length > 4) return {1, 0};
  char32_t glyph = first & 0x7FU >> length;
  for (std::size_t index = 1; index < length; ++index) {
    if (index == input.size()) return final ? DecodedKey{index, 0} : kIncomplete;
    // The byte that does not fit is left out of the length, so it can begin the next key.
    if ((input[index] & 0xC0) != 0x80) return {index, 0};
    glyph = glyph << 6 | (input[index] & 0x3F);
  }
  return {length, codePage.codeOf(glyph).value_or(0)};
}

}  // namespace

DecodedKey decodeKey(std::string_view input, bool final, const CodePage& codePage) {
  if (input[0] == kEscape) return decodeEscape(input, final);
  // Where char is signed, such bytes are negative, and without the cast the test would never hold.
  if (static_cast<Byte>(input[0]) >= 0x80) return decodeUtf8(input, final, codePage);
  return {1, keyOfAscii(input[0])};
}

}  // namespace kova::os
