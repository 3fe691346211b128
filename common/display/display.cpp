/*
 * Converts between bytes and hexadecimal digits, and cleans up text for display. The field
 * functions write into memory that the caller supplies, while the two string functions size a
 * string of their own and run the field functions over it.
 */
#include "common/display/display.h"

#include <algorithm>
#include <string_view>

#include "platform/base/text.h"

namespace kova {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr Byte kLastShown = 0x7F;

// The mask folds lower case and blanks: 'a' gives 97 - 65 + 10 = 42, or 0x2A, hence 10; a blank
// gives -16, hence 0.
int halfByteOf(Byte digit) { return (digit <= '9' ? digit - '0' : digit - 'A' + 10) & 0xF; }

Bytes bytesOfText(std::string& text) { return {reinterpret_cast<Byte*>(text.data()), text.size()}; }

}  // namespace

void _DISTHEX(ConstBytes bytes, Bytes digits) {
  // Halving rounds down, so an odd last position in `digits` stays untouched.
  const std::size_t count = std::min(bytes.size(), digits.size() / 2);
  for (std::size_t i = 0; i < count; ++i) {
    digits[2 * i] = static_cast<Byte>(kHexDigits[bytes[i] >> 4]);
    digits[2 * i + 1] = static_cast<Byte>(kHexDigits[bytes[i] & 0xF]);
  }
}

void _HEXTDIS(ConstBytes digits, Bytes bytes) {
  const std::size_t count = std::min(bytes.size(), digits.size() / 2);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<Byte>(halfByteOf(digits[2 * i]) << 4 | halfByteOf(digits[2 * i + 1]));
  }
}

void _UCTRAN(Bytes field) {
  for (Byte& byte : field) byte = static_cast<Byte>(upperCase(static_cast<char>(byte)));
}

void _RAWTDIS(Bytes field) {
  std::ranges::replace_if(
      field, [](Byte byte) { return byte < ' ' || byte > kLastShown; }, Byte{'.'});
}

std::string hexText(ConstBytes bytes) {
  std::string text(2 * bytes.size(), ' ');
  _DISTHEX(bytes, bytesOfText(text));
  return text;
}

std::string displayText(ConstBytes bytes) {
  std::string text(asText(bytes));
  _RAWTDIS(bytesOfText(text));
  return text;
}

}  // namespace kova
