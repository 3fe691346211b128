/*
 * Wraps the stream conversions in functions that take plain pointers and return 0. No pointer is
 * checked here, so the caller must supply arrays of the full size: 8 or 16 digits, 8 flags, 2
 * address characters, 256 table bytes. spreadBits() takes values apart for the bit helpers, and
 * the address and translation helpers forward to codes.h.
 */
#include "terminal/stream/helpers.h"

#include <algorithm>

#include "terminal/stream/codes.h"

namespace kova::stream {
namespace {

// Most significant bit first; a clear bit gives `zero` and a set one the value after it.
template <class Digit>
void spreadBits(unsigned value, std::span<Digit> digits, Digit zero) {
  // Fills from the last digit, taking the lowest bit each time, so the span's size decides how
  // many bits count: 5 in sixteen digits is thirteen zeros and 101.
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, value >>= 1) {
    *digit = static_cast<Digit>(zero + (value & 1));
  }
}

}  // namespace

std::size_t significantLength(ConstBytes field) {
  // The view needs its length of 2, or it would end at the null. A field of nothing but blanks and
  // nulls gives npos, and npos + 1 wraps to 0.
  return asText(field).find_last_not_of(std::string_view(" \0", 2)) + 1;
}

std::array<Byte, 2> encodeRunLength(unsigned length) {
  // Bit 0x20 chooses the base and the low five bits are added: 100 is 0x64 and gives 0x41 and
  // 0xE4, while 31 gives 0x40 and 0x5F.
  const unsigned lowBase = (length & 0x20) == 0 ? 0x40 : 0xE0;
  return {static_cast<Byte>(0x40 + (length >> 6)), static_cast<Byte>(lowBase + (length & 0x1F))};
}

std::int32_t characterToBits(const Byte* character, char* bits) {
  spreadBits<char>(kAsciiToEbcdic[*character], {bits, 8}, '0');
  return 0;
}

std::int32_t bitsToCode(const char* bits, Byte* code) {
  unsigned value = 0;
  for (const char bit : std::span(bits, 8)) value = value << 1 | (bit == '1' ? 1 : 0);
  *code = encodeSixBits(value);
  return 0;
}

std::int16_t wordToBits(const std::uint16_t* word, char* bits) {
  spreadBits<char>(*word, {bits, 16}, '0');
  return 0;
}

std::int32_t packFlags(Byte* packed, const Byte* flags) {
  unsigned value = 0;
  for (const Byte flag : std::span(flags, 8)) value = value << 1 | (flag & 1);
  *packed = static_cast<Byte>(value);
  return 0;
}

std::int32_t unpackFlags(const Byte* packed, Byte* flags) {
  spreadBits<Byte>(*packed, {flags, 8}, 0);
  return 0;
}

std::int32_t addressToPosition(const Byte* address, std::uint16_t* position) {
  *position = static_cast<std::uint16_t>(decodeAddress(address[0], address[1]));
  return 0;
}

std::int32_t positionToAddress(const std::uint16_t* position, Byte* address) {
  // Positions 1 to 4096 fit the 12-bit form; 4097 would come out as 1 again.
  copyBytes({address, 2}, encodeAddress(*position));
  return 0;
}

std::int32_t streamToEbcdic(Byte* stream, std::uint16_t length) {
  toEbcdic({stream, length});
  return 0;
}

std::int32_t streamToAscii(Byte* stream, std::uint16_t length) {
  toAscii({stream, length});
  return 0;
}

std::int32_t translateStream(Byte* stream, std::uint16_t length, const Byte* table, const Byte* orders) {
  translate({stream, length}, std::span<const Byte, 256>(table, 256), {orders[0], orders[1], orders[2]});
  return 0;
}

std::int32_t fillStretch(Byte* stretch, std::uint16_t length, std::uint16_t value) {
  std::fill_n(stretch, length, static_cast<Byte>(value));
  return 0;
}

std::int16_t runLengthCharacters(std::uint16_t value, Byte* characters) {
  copyBytes({characters, 2}, encodeRunLength(value));
  return 0;
}

std::int16_t trimLength(std::uint16_t* length, const Byte* field) {
  *length = static_cast<std::uint16_t>(significantLength({field, *length}));
  return 0;
}

}  // namespace kova::stream
