// Reads what an operator has typed over the diagnostic display. Any text is safe to pass, and a value that
// is refused stays as it was. Any thread.
#pragma once

#include <optional>
#include <string_view>

#include "cmdtools/overtype/value_text.h"

namespace kova::watch {

// The numbers are the results of CMDTEXT.
enum class Verdict : std::uint8_t {
  accepted = 0,
  commandChanged = 1,
  badData = 2,
  badDelimiters = 3,
  tooLong = 4,
  keywordChanged = 5,
  badQuotes = 6,
  badNumber = 7,
  badHex = 8,
  outOfRange = 9,
  riskyLength = 10,
};

// A line of a command: the keyword, and the value in parentheses. A point over a byte that cannot be shown keeps
// that byte, and so does the mark of a cut value for all the bytes behind it.
Verdict overtypeOption(std::string_view line, std::string_view keyword, const ValueFormat& format, Bytes value);

// A field of the interface block, which has neither keyword nor parentheses.
Verdict overtypeField(std::string_view text, const ValueFormat& format, Bytes value);

// A part of a line of the storage display. Only what differs from the `shown` bytes is stored.
void overtypeStorageCharacters(std::string_view text, ConstBytes shown, Bytes storage);
Verdict overtypeStorageDigits(std::string_view text, ConstBytes shown, Bytes storage);

// Four digits, a colon and four digits.
std::optional<Far<>> parseAddress(std::string_view text);

// 0 for the live display, n for "-n".
std::optional<unsigned> parseDisplayNumber(std::string_view text);

}  // namespace kova::watch
