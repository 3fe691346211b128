// The value of an option as the diagnostic display writes it. Any thread.
#pragma once

#include <bit>
#include <string>

#include "cmdtools/syntax/options.h"
#include "platform/far/far.h"

namespace kova::watch {

// Ends a value of which the line holds only the beginning.
inline constexpr std::string_view kCutMark = "'...)";

struct ValueFormat {
  syntax::ValueForm form = syntax::ValueForm::characters;
  std::size_t length = 0;  // characters or digits
  std::endian order = std::endian::little;
  bool hexadecimal = false;

  // The bytes that such a value takes.
  [[nodiscard]] std::size_t size() const;
};

// A signed number of up to eight bytes.
std::int64_t binaryValue(ConstBytes bytes, std::endian order);
void storeBinary(Bytes bytes, std::endian order, std::int64_t number);
void storePacked(Bytes bytes, std::int64_t number);

// X'0A04'
std::string hexLiteral(ConstBytes bytes);

// 001F:0040
std::string addressText(Far<> address);

// What stands between the parentheses. Of long data, only more than any line can hold.
std::string valueText(ConstBytes value, const ValueFormat& format);

// The same for a field of the interface block, whose numbers read from left to right in hexadecimal too.
std::string fieldText(ConstBytes value, const ValueFormat& format);

}  // namespace kova::watch
