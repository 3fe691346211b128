// The conversion helpers under the names by which programs bind them. Code that links this library
// directly is better served by codes.h. Any thread.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/bytes.h"

namespace kova::stream {

// How many bytes are left without the blanks and nulls at the end.
std::size_t significantLength(ConstBytes field);

// A length below 4096 as the two characters that a serial display expects.
std::array<Byte, 2> encodeRunLength(unsigned length);

}  // namespace kova::stream

// All of them return 0.
extern "C" {

// The bits of a character's EBCDIC form as eight '0' and '1', and the code of the low six of eight such.
std::int32_t _BYTXBIT(const kova::Byte* character, char* bits);
std::int32_t _BITXBYT(const char* bits, kova::Byte* character);
std::int16_t _WRDTBIT(const std::uint16_t* word, char* bits);

// Eight bytes of 0 or 1 into one byte, and back.
std::int32_t _QRNUTF4(kova::Byte* packed, const kova::Byte* flags);
std::int32_t _QRNUTF5(const kova::Byte* packed, kova::Byte* flags);

// Two address characters into a 1-based position, and back.
std::int32_t _SBACOMP(const kova::Byte* address, std::uint16_t* position);
std::int32_t _COMPSBA(const std::uint16_t* position, kova::Byte* address);

std::int32_t _ASCTBCD(kova::Byte* stream, std::uint16_t length);
std::int32_t _BCDTASC(kova::Byte* stream, std::uint16_t length);
std::int32_t _XLATSTRM(kova::Byte* stream, std::uint16_t length, const kova::Byte* table, const kova::Byte* orders);

std::int16_t _GETLN64(std::uint16_t value, kova::Byte* characters);
std::int16_t _TRUNC64(std::uint16_t* length, const kova::Byte* field);
}
