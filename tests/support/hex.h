// Bytes written as hexadecimal digits, for expectations.
#pragma once

#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/text.h"

namespace kova::test {

// Pairs of digits, with any blanks between them.
inline std::vector<Byte> fromHex(std::string digits) {
  std::erase(digits, ' ');
  std::vector<Byte> bytes;
  for (std::size_t at = 0; at < digits.size(); at += 2) bytes.push_back(*parseUnsigned(digits.substr(at, 2), 16));
  return bytes;
}

inline std::string toHex(ConstBytes bytes) {
  std::string digits;
  for (const Byte byte : bytes) digits += hexDigits(byte, 2);
  return digits;
}

}  // namespace kova::test
