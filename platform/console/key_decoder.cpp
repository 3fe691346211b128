#include "platform/console/key_decoder.h"

#include <bit>
#include <charconv>

#include "platform/base/text.h"

namespace kova::os {
namespace {

using Code = std::uint16_t;

constexpr char kEscape = '\x1B';
constexpr Code kEscapeKey = 0x011B;
constexpr Code kBackspaceKey = 0x0E08;
constexpr Code kTabKey = 0x0F09;
constexpr Code kBackTabKey = 0x0F00;
constexpr Code kEnterKey = 0x1C0D;
constexpr Code kCtrlEnterKey = 0x1C0A;
constexpr Code kKeypadEnterKey = 0xE00D;
constexpr Code kAlt1 = 0x7800;
constexpr Code kAltP = 0x1900;
constexpr Code kGrey = 0xE0;

constexpr DecodedKey kIncomplete{0, 0};

// As a sequence's second parameter carries them, plus one.
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;

constexpr Code withScanCode(unsigned scanCode, unsigned character = 0) {
  return static_cast<Code>(scanCode << 8 | character);
}

Code functionKey(unsigned number, unsigned modifiers) {
  struct ScanCodes {
    unsigned f1, f11;
  };
  ScanCodes first{0x3B, 0x85};
  if ((modifiers & kShift) != 0) first = {0x54, 0x87};
  if ((modifiers & kCtrl) != 0) first = {0x5E, 0x89};
  if ((modifiers & kAlt) != 0) first = {0x68, 0x8B};
  return withScanCode(number <= 10 ? first.f1 + number - 1 : first.f11 + number - 11);
}

// The numbers in "ESC [ number ~" of F1 to F20. F13 and up are F1 and up with Shift.
constexpr unsigned kFunctionKeyNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                            23, 24, 25, 26, 28, 29, 31, 32, 33, 34};

struct GreyKey {
  char letter;          // in "ESC [ letter"
  unsigned numbers[2];  // in "ESC [ number ~"
  unsigned scanCode;
  Code withCtrl;
};

constexpr GreyKey kGreyKeys[] = {
    {'A', {}, 0x48, 0x8D00},      // Up
    {'B', {}, 0x50, 0x9100},      // Down
    {'C', {}, 0x4D, 0x7400},      // Right
    {'D', {}, 0x4B, 0x7300},      // Left
    {'H', {1, 7}, 0x47, 0x7700},  // Home
    {'F', {4, 8}, 0x4F, 0x7500},  // End
    {0, {2, 2}, 0x52, 0x9200},    // Insert
    {0, {3, 3}, 0x53, 0x9300},    // Delete
    {0, {5, 5}, 0x49, 0x8400},    // Page Up
    {0, {6, 6}, 0x51, 0x7600},    // Page Down
};

Code keyOfSequence(char last, unsigned number, unsigned modifiers) {
  const bool numbered = last == '~' && number != 0;
  for (const GreyKey& key : kGreyKeys) {
    if (numbered ? key.numbers[0] == number || key.numbers[1] == number : key.letter == last) {
      return (modifiers & kCtrl) != 0 ? key.withCtrl : withScanCode(key.scanCode, kGrey);
    }
  }
  for (unsigned index = 0; numbered && index < std::size(kFunctionKeyNumbers); ++index) {
    if (kFunctionKeyNumbers[index] == number) return functionKey(index % 12 + 1, modifiers | (index < 12 ? 0 : kShift));
  }
  if (last >= 'P' && last <= 'S') return functionKey(static_cast<unsigned>(last - 'P' + 1), modifiers);
  if (last == 'M') return kKeypadEnterKey;
  return last == 'Z' ? kBackTabKey : 0;
}

unsigned numberAtStart(std::string_view text) {
  unsigned number = 0;
  std::from_chars(text.begin(), text.end(), number);
  return number;
}

// "ESC [" or "ESC O", parameters, and a final character.
DecodedKey decodeSequence(std::string_view input) {
  if (input.starts_with("\x1B[[")) {
    if (input.size() < 4) return kIncomplete;
    const bool known = input[3] >= 'A' && input[3] <= 'E';
    return {4, known ? functionKey(static_cast<unsigned>(input[3] - 'A' + 1), 0) : Code{0}};
  }
  const std::size_t end = input.find_first_not_of("0123456789:;<=>?", 2);
  if (end == input.npos) return kIncomplete;
  if (input[end] < ' ') return {end, 0};

  const std::string_view parameters = input.substr(2, end - 2);
  const std::size_t separator = parameters.find(';');
  unsigned modifiers = separator != parameters.npos ? numberAtStart(parameters.substr(separator + 1)) : 0;
  if (input[1] == 'O' && separator == parameters.npos) modifiers = numberAtStart(parameters);
  const Code code = keyOfSequence(input[end], numberAtStart(parameters), modifiers == 0 ? 0 : modifiers - 1);
  // After "ESC O", anything but a key is text typed after Esc.
  return code == 0 && input[1] == 'O' ? DecodedKey{1, kEscapeKey} : DecodedKey{end + 1, code};
}

// Alt comes as Esc before the key. Only digits and P count, so that a word typed fast after Esc stays a word.
DecodedKey decodeEscape(std::string_view input, bool final) {
  if (input.size() == 1) return final ? DecodedKey{1, kEscapeKey} : kIncomplete;
  const char second = input[1];
  if (second == '[' || second == 'O') {
    const DecodedKey key = decodeSequence(input);
    return key.length == 0 && final ? DecodedKey{1, kEscapeKey} : key;
  }
  if (second == 'p') return {2, kAltP};
  if (isDigit(second)) return {2, static_cast<Code>(kAlt1 + withScanCode(second == '0' ? 9 : second - '1'))};
  return {1, kEscapeKey};
}

// Letters and digits have the scan codes of their places on the keyboard; other characters need none.
unsigned scanCodeOf(char character) {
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

Code keyOfAscii(char character) {
  switch (character) {
    case '\r': return kEnterKey;
    case '\n': return kCtrlEnterKey;
    case '\t': return kTabKey;
    case '\b':
    case '\x7F': return kBackspaceKey;
    default: break;
  }
  const bool ctrlLetter = character >= 1 && character <= 26;
  return withScanCode(scanCodeOf(ctrlLetter ? static_cast<char>(character - 1 + 'a') : character),
                      static_cast<Byte>(character));
}

DecodedKey decodeUtf8(std::string_view input, bool final, const CodePage& codePage) {
  const auto first = static_cast<Byte>(input[0]);
  const auto length = static_cast<std::size_t>(std::countl_one(first));
  if (length < 2 || length > 4) return {1, 0};
  char32_t glyph = first & 0x7FU >> length;
  for (std::size_t index = 1; index < length; ++index) {
    if (index == input.size()) return final ? DecodedKey{index, 0} : kIncomplete;
    if ((input[index] & 0xC0) != 0x80) return {index, 0};
    glyph = glyph << 6 | (input[index] & 0x3F);
  }
  return {length, codePage.codeOf(glyph).value_or(0)};
}

}  // namespace

DecodedKey decodeKey(std::string_view input, bool final, const CodePage& codePage) {
  if (input[0] == kEscape) return decodeEscape(input, final);
  if (static_cast<Byte>(input[0]) >= 0x80) return decodeUtf8(input, final, codePage);
  return {1, keyOfAscii(input[0])};
}

}  // namespace kova::os
