/*
 * Converts between the bytes of a typed value and the text that an operator reads and types over.
 * shownValue makes the text and overtype takes it back. Both look at the notation first and then
 * at the type, and numbers pass through numberIn and storeNumber as 64-bit integers. Nothing is
 * kept between calls; the caller owns the bytes and tells from the outcome whether they were
 * written.
 */
#include "cmdtools/cmdcheck/values.h"

#include <algorithm>
#include <cstdlib>

#include "common/display/display.h"
#include "platform/base/fields.h"
#include "platform/base/text.h"

namespace kova::interp {
namespace {

// Builds the number in its stored form and reads it back before writing anything. A halfword given
// 40000 reads back as -25536, so the bytes stay as they were.
template <class Number>
bool storeAs(std::int64_t number, Bytes bytes) {
  const Number stored(static_cast<decltype(Number{}.value())>(number));
  if (stored.value() != number) return false;
  copyBytes(bytes, bytesOf(stored));
  return true;
}

// Two digits make a byte, and both checks come before the conversion, so a refusal leaves the
// bytes alone. "C1C" is invalid, and "C1C2C3" is too large for two bytes.
Overtyped overtypeDigits(Bytes bytes, std::string_view digits) {
  if (digits.size() % 2 != 0 || digits.find_first_not_of("0123456789ABCDEFabcdef") != digits.npos) {
    return Overtyped::invalid;
  }
  if (digits.size() / 2 > bytes.size()) return Overtyped::tooLarge;
  _HEXTDIS(asBytes(digits), bytes);
  return Overtyped::stored;
}

// A point that stands for a byte which cannot be shown leaves that byte alone.
Overtyped overtypeCharacters(Bytes bytes, std::string_view typed) {
  if (typed.size() > bytes.size()) return Overtyped::tooLarge;
  const std::string before = displayText(bytes);
  // overtype has cut the trailing blanks, and padding puts them back. Text typed shorter than the
  // value therefore also replaces the end of it.
  const std::string after = padded(typed, bytes.size());
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (after[index] != before[index]) bytes[index] = static_cast<Byte>(after[index]);
  }
  return Overtyped::stored;
}

}  // namespace

std::size_t sizeOf(Type type) {
  switch (type) {
    case Type::halfword: return sizeof(BeInt16);
    case Type::fullword: return sizeof(BeInt32);
    case Type::packed: return sizeof(Packed<4>);
    case Type::doublePacked: return sizeof(Packed<8>);
    // VariableEntry::fresh turns this 0 into an empty value, by which reshape knows a letter that
    // is no type.
    default: return 0;
  }
}

std::int64_t numberIn(Type type, ConstBytes bytes) {
  switch (type) {
    case Type::halfword: return recordIn<BeInt16>(bytes)->value();
    case Type::fullword: return recordIn<BeInt32>(bytes)->value();
    case Type::packed: return recordIn<Packed<4>>(bytes)->value();
    case Type::doublePacked: return recordIn<Packed<8>>(bytes)->value();
    default: return 0;
  }
}

bool storeNumber(Type type, std::int64_t number, Bytes bytes) {
  switch (type) {
    case Type::halfword: return storeAs<BeInt16>(number, bytes);
    case Type::fullword: return storeAs<BeInt32>(number, bytes);
    case Type::packed: return storeAs<Packed<4>>(number, bytes);
    case Type::doublePacked: return storeAs<Packed<8>>(number, bytes);
    default: return false;
  }
}

std::optional<std::int64_t> parseNumber(std::string_view text) {
  text = trimmed(text);
  // Must be settled before the sign is cut off below. "5-" and "-5" both give -5.
  const bool negative = text.starts_with('-') || text.ends_with('-');
  if (text.starts_with('-') || text.starts_with('+')) {
    text.remove_prefix(1);
  } else if (text.ends_with('-') || text.ends_with('+')) {
    text.remove_suffix(1);
  }
  const auto magnitude = parseUnsigned(text);
  // The limit keeps the cast and the change of sign from overflowing.
  if (!magnitude || *magnitude > INT64_MAX) return std::nullopt;
  return static_cast<std::int64_t>(*magnitude) * (negative ? -1 : 1);
}

// The sign comes on top of the width: 30 with width 5 gives "00030+".
std::string signedDigits(std::int64_t number, std::size_t width) {
  return decimalDigits(static_cast<std::uint64_t>(std::abs(number)), width) + (number < 0 ? '-' : '+');
}

// A byte takes two characters in hexadecimal, so a field of 9 shows 4 bytes. The result is a view,
// and what is written to it lands in the caller's value.
Bytes partShown(Bytes bytes, std::size_t width, Notation notation) {
  return slice(bytes, 0, notation == Notation::hexadecimal ? width / 2 : width);
}

std::string shownValue(Type type, ConstBytes bytes, Notation notation) {
  if (notation == Notation::hexadecimal) return hexText(bytes);
  return type == Type::characters ? displayText(bytes) : std::to_string(numberIn(type, bytes));
}

Overtyped overtype(Type type, Bytes bytes, std::string_view typed, Notation notation) {
  typed = trimmedRight(typed);
  // Comes before the type is looked at, since digits replace raw bytes whatever the type.
  if (notation == Notation::hexadecimal) return overtypeDigits(bytes, typed);
  if (type == Type::characters) return overtypeCharacters(bytes, typed);
  const auto number = parseNumber(typed);
  if (!number) return Overtyped::invalid;
  return storeNumber(type, *number, bytes) ? Overtyped::stored : Overtyped::tooLarge;
}

}  // namespace kova::interp
