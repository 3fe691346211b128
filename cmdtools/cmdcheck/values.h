// The types of values, and how a value is shown and typed over. Any thread.
#pragma once

#include <optional>
#include <string>

#include "platform/base/bytes.h"

namespace kova::interp {

// Binary numbers are big-endian, as commands want them.
enum class Type : char { characters = ' ', halfword = 'H', fullword = 'F', packed = 'P', doublePacked = 'D' };

enum class Notation : std::uint8_t { characters, hexadecimal };

// 0 for characters, and for what is no type.
std::size_t sizeOf(Type type);

// `bytes` are at least as many as the type takes. Storing fails when the number does not fit.
std::int64_t numberIn(Type type, ConstBytes bytes);
[[nodiscard]] bool storeNumber(Type type, std::int64_t number, Bytes bytes);

// Digits, with a sign before or behind them or none.
std::optional<std::int64_t> parseNumber(std::string_view text);

// Digits with leading zeros, then the sign.
std::string signedDigits(std::int64_t number, std::size_t width);

// As many of the bytes as a field of `width` characters can show.
Bytes partShown(Bytes bytes, std::size_t width, Notation notation);

std::string shownValue(Type type, ConstBytes bytes, Notation notation);

enum class Overtyped : std::uint8_t { stored, invalid, tooLarge };

// Takes back what shownValue gave, as the operator has left it. Changes nothing unless all is well.
Overtyped overtype(Type type, Bytes bytes, std::string_view typed, Notation notation);

}  // namespace kova::interp
