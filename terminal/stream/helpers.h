// The conversion helpers, each in the argument forms of the name by which programs bind it: lib3270help.so
// exports those names and forwards here. Code that builds or reads a stream is better served by codes.h.
// Any thread.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/bytes.h"

namespace kova::stream {

// How many bytes are left without the blanks and nulls at the end.
std::size_t significantLength(ConstBytes field);

// A length below 4096 as the two characters that a serial display expects.
std::array<Byte, 2> encodeRunLength(unsigned length);

// All of these return 0.

// The bits of a character's EBCDIC form as eight '0' and '1' (_BYTXBIT), and the code of the low six of eight
// such (_BITXBYT), where anything but '1' is a clear bit.
std::int32_t characterToBits(const Byte* character, char* bits);
std::int32_t bitsToCode(const char* bits, Byte* code);
std::int16_t wordToBits(const std::uint16_t* word, char* bits);  // _WRDTBIT

// Eight bytes of 0 or 1 into one byte (_QRNUTF4), and back (_QRNUTF5).
std::int32_t packFlags(Byte* packed, const Byte* flags);
std::int32_t unpackFlags(const Byte* packed, Byte* flags);

// Two address characters into a 1-based position (_SBACOMP), and back (_COMPSBA).
std::int32_t addressToPosition(const Byte* address, std::uint16_t* position);
std::int32_t positionToAddress(const std::uint16_t* position, Byte* address);

// In place, from the ASCII form to EBCDIC (_ASCTBCD) and back (_BCDTASC), or through any table given the codes that
// its extended orders translate to (_XLATSTRM).
std::int32_t streamToEbcdic(Byte* stream, std::uint16_t length);
std::int32_t streamToAscii(Byte* stream, std::uint16_t length);
std::int32_t translateStream(Byte* stream, std::uint16_t length, const Byte* table, const Byte* orders);

// Only the low byte of `value` counts (_FILLSTRM).
std::int32_t fillStretch(Byte* stretch, std::uint16_t length, std::uint16_t value);

std::int16_t runLengthCharacters(std::uint16_t value, Byte* characters);  // _GETLN64
std::int16_t trimLength(std::uint16_t* length, const Byte* field);        // _TRUNC64

}  // namespace kova::stream
