// Small operations on ASCII text that know nothing of locales. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string upperCased(std::string_view text);
std::string lowerCased(std::string_view text);

// Without the blanks at the end, or at both ends.
constexpr std::string_view trimmedRight(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
constexpr std::string_view trimmed(std::string_view text) {
  text = trimmedRight(text);
  return text.empty() ? text : text.substr(text.find_first_not_of(' '));
}

// The characters of a C string before its zero byte, but no more than `most`: nothing past them is read.
constexpr std::string_view leadingText(const char* text, std::size_t most) {
  std::size_t length = 0;
  while (length < most && text[length] != '\0') ++length;
  return {text, length};
}

// The text before the first `stop`, or all of it.
constexpr std::string_view upTo(std::string_view text, char stop) { return text.substr(0, text.find(stop)); }

// Cut, or filled on the right with blanks, to exactly `width` characters.
std::string padded(std::string_view text, std::size_t width);

// The low `width` digits of `number`, with leading zeros; hexadecimal digits are upper case.
std::string decimalDigits(std::uint64_t number, std::size_t width);
std::string hexDigits(std::uint64_t number, std::size_t width);

// The value of a text made of nothing but digits of that base; nothing when it is empty or too large.
std::optional<std::uint64_t> parseUnsigned(std::string_view digits, int base = 10);

}  // namespace kova
