#include "platform/base/text.h"

#include <algorithm>
#include <charconv>

namespace kova {
namespace {

std::string mapped(std::string_view text, char (*map)(char)) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), map);
  return result;
}

std::string digitsInBase(std::uint64_t number, std::size_t width, unsigned base) {
  std::string digits(width, '0');
  for (std::size_t i = width; i-- > 0; number /= base) digits[i] = "0123456789ABCDEF"[number % base];
  return digits;
}

}  // namespace

std::string upperCased(std::string_view text) { return mapped(text, upperCase); }

std::string lowerCased(std::string_view text) { return mapped(text, lowerCase); }

std::string padded(std::string_view text, std::size_t width) {
  std::string result(text);
  result.resize(width, ' ');
  return result;
}

std::string decimalDigits(std::uint64_t number, std::size_t width) { return digitsInBase(number, width, 10); }

std::string hexDigits(std::uint64_t number, std::size_t width) { return digitsInBase(number, width, 16); }

std::optional<std::uint64_t> parseUnsigned(std::string_view digits, int base) {
  std::uint64_t number = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace kova
