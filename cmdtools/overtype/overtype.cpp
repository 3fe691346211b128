/*
 * Turns text typed over a displayed value back into bytes. overtypeOption first takes off the
 * keyword and the parentheses, while overtypeField starts from the bare text, and both then choose
 * a store function by the ValueFormat. Those functions make all their checks before the first
 * write, which is what keeps a refused value intact. The functions for the storage display work
 * against the bytes that were shown, and change only what differs from them. No state is kept
 * between calls.
 */
#include "cmdtools/overtype/overtype.h"

#include <algorithm>
#include <vector>

#include "cmdtools/syntax/cvdas.h"
#include "common/display/display.h"
#include "platform/base/text.h"

namespace kova::watch {
namespace {

using syntax::ValueForm;

constexpr char kQuote = '\'';
constexpr char kUnshowable = '.';
// Fifteen digits always fit in 64 bits, so neither the parsing nor the sign can overflow. They are
// also the most that an eight-byte packed number holds.
constexpr std::size_t kMostDigits = 15;
constexpr std::size_t kMostFieldDigits = 10;

// Whether the typed text stands for all of a value, or only for its beginning.
enum class Extent : bool { whole, cut };

// The opening is compared in upper case, so x'0A' gives 0A as well. A lone quote is too short to
// be both opening and end and is refused, but two quotes give an empty text.
std::optional<std::string_view> between(std::string_view text, std::string_view opening) {
  if (text.size() <= opening.size() || !text.ends_with(kQuote)) return std::nullopt;
  if (upperCased(text.substr(0, opening.size())) != opening) return std::nullopt;
  return text.substr(opening.size(), text.size() - opening.size() - 1);
}

bool isHex(std::string_view digits) { return digits.find_first_not_of("0123456789ABCDEFabcdef") == digits.npos; }

Verdict storeCharacters(std::string_view text, Bytes value, Extent extent) {
  const auto characters = between(text, "'");
  if (!characters) return Verdict::badQuotes;
  if (characters->size() > value.size()) return Verdict::tooLong;

  // Comparing with the text of the present bytes keeps those that cannot be shown. Bytes 41 00
  // appear as 'A.', and typing 'B.' changes the first byte and leaves the 00.
  const std::string shown = displayText(value.first(characters->size()));
  for (std::size_t index = 0; index < shown.size(); ++index) {
    if ((*characters)[index] != shown[index]) value[index] = static_cast<Byte>((*characters)[index]);
  }
  // A whole value replaces the old one, so 'ABC' in eight bytes gets five blanks behind it. Behind
  // a cut value stand bytes that the operator could not see, and they must stay.
  if (extent == Extent::whole) fillBytes(value.subspan(shown.size()), ' ');
  return Verdict::accepted;
}

Verdict storeHex(std::string_view text, Bytes value, Extent extent) {
  const auto digits = between(text, "X'");
  if (!digits || digits->empty() || !isHex(*digits)) return Verdict::badHex;
  if (digits->size() > 2 * value.size()) return Verdict::tooLong;
  // A cut line may end in the middle of a byte, so an odd digit is allowed there and dropped: 0A1
  // stores only 0A. Digits for fewer bytes than the value has leave the remaining bytes as they
  // were, in a whole value too.
  if (digits->size() % 2 != 0 && extent == Extent::whole) return Verdict::badHex;
  _HEXTDIS(asBytes(*digits), value.first(digits->size() / 2));
  return Verdict::accepted;
}

// Here the digits are one number and not a row of bytes. 0102 goes into a little-endian halfword
// as 02 01, and missing digits in front count as zeros.
Verdict storeHexNumber(std::string_view digits, const ValueFormat& format, Bytes value) {
  if (digits.empty() || !isHex(digits)) return Verdict::badHex;
  if (digits.size() > 2 * std::min(value.size(), sizeof(std::int64_t))) return Verdict::tooLong;
  storeBinary(value, format.order, static_cast<std::int64_t>(*parseUnsigned(digits, 16)));
  return Verdict::accepted;
}

// Packed numbers are limited by their digits, all others by their bytes: one byte takes -128 to
// 127. Sizes of 0 and of eight or more must return before the shift, which is not valid for them.
bool fits(std::int64_t number, const ValueFormat& format, std::size_t size) {
  if (format.form == ValueForm::packed) return std::to_string(std::abs(number)).size() <= format.length;
  if (size == 0) return false;
  if (size >= sizeof number) return true;
  const std::int64_t limit = std::int64_t{1} << (8 * size - 1);
  return number >= -limit && number < limit;
}

Verdict storeNumber(std::string_view text, const ValueFormat& format, Bytes value) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, isDigit)) return Verdict::badNumber;
  // Leading zeros count too, so sixteen digits are refused whatever their value.
  if (text.size() > kMostDigits) return Verdict::outOfRange;

  const std::int64_t number = static_cast<std::int64_t>(*parseUnsigned(text)) * (negative ? -1 : 1);
  if (!fits(number, format, value.size())) return Verdict::outOfRange;
  if (format.form == ValueForm::packed) {
    storePacked(value, number);
  } else {
    storeBinary(value, format.order, number);
  }
  return Verdict::accepted;
}

Verdict storeCvda(std::string_view name, const ValueFormat& format, Bytes value) {
  const syntax::CvdaRow* const row = syntax::findCvda(name);
  if (row == nullptr) return Verdict::badData;
  storeBinary(value, format.order, static_cast<std::int64_t>(row->value));
  return Verdict::accepted;
}

Verdict storeAddress(std::string_view text, Bytes value) {
  // Missing quotes turn into an empty text, which parseAddress refuses like any other bad address.
  const auto address = parseAddress(between(text, "X'").value_or(""));
  if (!address) return Verdict::badHex;
  copyBytes(value, bytesOf(*address));
  return Verdict::accepted;
}

Verdict storeValue(std::string_view text, const ValueFormat& format, Bytes value, Extent extent) {
  // The hexadecimal flag goes before the form. A binary option shown this way is read as bytes in
  // storage order, unlike in overtypeField.
  if (format.hexadecimal) return storeHex(text, value, extent);
  switch (format.form) {
    case ValueForm::characters: return storeCharacters(text, value, extent);
    case ValueForm::address: return storeAddress(text, value);
    case ValueForm::cvda: return storeCvda(text, format, value);
    default: return storeNumber(text, format, value);
  }
}

}  // namespace

Verdict overtypeOption(std::string_view line, std::string_view keyword, const ValueFormat& format, Bytes value) {
  line = trimmed(line);
  // The whole word must match, so a longer keyword that only begins with the right one is refused.
  // It also proves that the line is long enough for the next step.
  if (line.substr(0, line.find_first_of(" (")) != keyword) return Verdict::keywordChanged;
  line = trimmed(line.substr(keyword.size()));
  if (line.empty()) return Verdict::badData;

  // Characters may include parentheses; behind any other value may stand its address.
  const bool quoted = format.form == ValueForm::characters && !format.hexadecimal;
  const std::size_t closing = quoted ? line.rfind(')') : line.find(')');
  if (!line.starts_with('(') || closing == line.npos) return Verdict::badDelimiters;
  line = line.substr(0, closing + 1);

  const Extent extent = line.ends_with(kCutMark) ? Extent::cut : Extent::whole;
  // The cut mark begins with the closing quote, which has to stay for between(). From ('ABC'...)
  // four characters go and ('ABC' remains; from a whole value only the parenthesis goes.
  line.remove_suffix(extent == Extent::cut ? kCutMark.size() - 1 : 1);
  return storeValue(trimmed(line.substr(1)), format, value, extent);
}

Verdict overtypeField(std::string_view text, const ValueFormat& format, Bytes value) {
  text = trimmed(text);
  const bool beginsWithX = !text.empty() && upperCase(text.front()) == 'X';
  // Character and packed fields can also be entered as X'...' when they are not displayed that
  // way. A binary field takes this form only if its format is hexadecimal, and otherwise the X is
  // refused as a bad number.
  if (format.hexadecimal || (beginsWithX && format.form != ValueForm::binary)) {
    const auto digits = between(text, "X'");
    if (!digits) return Verdict::badQuotes;
    return format.form == ValueForm::binary ? storeHexNumber(*digits, format, value)
                                            : storeHex(text, value, Extent::whole);
  }
  if (format.form == ValueForm::characters) return storeCharacters(text, value, Extent::whole);
  // Signs are refused here, although storeNumber would take them. An empty text passes this test
  // and is refused there.
  if (!std::ranges::all_of(text, isDigit)) return Verdict::badNumber;
  return text.size() > kMostFieldDigits ? Verdict::outOfRange : storeNumber(text, format, value);
}

void overtypeStorageCharacters(std::string_view text, ConstBytes shown, Bytes storage) {
  for (std::size_t index = 0; index < std::min({text.size(), shown.size(), storage.size()}); ++index) {
    const auto typed = static_cast<Byte>(text[index]);
    // A point may stand for a byte that cannot be shown, so it never stores anything. A real point
    // has to be entered through the digits.
    if (typed != kUnshowable && typed != shown[index]) storage[index] = typed;
  }
}

Verdict overtypeStorageDigits(std::string_view text, ConstBytes shown, Bytes storage) {
  std::vector<Byte> typed(std::min(shown.size(), storage.size()));
  const std::string digits = padded(text, 2 * typed.size());
  if (!isHex(digits)) return Verdict::badHex;
  _HEXTDIS(asBytes(digits), typed);
  // The digits are decoded into a separate buffer, so `storage` is touched only after the whole
  // text has proved to be hexadecimal.
  for (std::size_t index = 0; index < typed.size(); ++index) {
    if (typed[index] != shown[index]) storage[index] = typed[index];
  }
  return Verdict::accepted;
}

std::optional<Far<>> parseAddress(std::string_view text) {
  constexpr std::size_t kWordDigits = 4;
  if (text.size() != 2 * kWordDigits + 1 || text[kWordDigits] != ':') return std::nullopt;
  // Without the colon, 001F:0040 becomes the one number 001F0040.
  const std::string digits = std::string(text).erase(kWordDigits, 1);
  if (!isHex(digits)) return std::nullopt;
  return Far<>(static_cast<std::uint32_t>(*parseUnsigned(digits, 16)));
}

std::optional<unsigned> parseDisplayNumber(std::string_view text) {
  text = trimmed(text);
  if (text.find_first_not_of('0') == text.npos) return 0;
  if (!text.starts_with('-')) return std::nullopt;
  text.remove_prefix(1);
  // Of two digits, at least one has to be 0: -05 and -10 pass, -12 does not.
  if (text.size() > 2 || (text.size() == 2 && text.find('0') == text.npos)) return std::nullopt;
  return parseUnsigned(text);
}

}  // namespace kova::watch
