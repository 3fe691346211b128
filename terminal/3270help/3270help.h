// The 3270 helpers under the names by which programs bind them at run time. Each forwards its arguments, in their
// order, to the entry of terminal/stream that the modules call. Any thread; the priorities are the calling thread's.
#pragma once

#include <cstdint>

#include "platform/base/bytes.h"

namespace kova::stream {

// All but the priorities return 0.
extern "C" {

// The bits of a character's EBCDIC form as eight '0' and '1', and the code of the low six of eight such.
std::int32_t _BYTXBIT(const Byte* character, char* bits);
std::int32_t _BITXBYT(const char* bits, Byte* code);
std::int16_t _WRDTBIT(const std::uint16_t* word, char* bits);

// Eight bytes of 0 or 1 into one byte, and back.
std::int32_t _QRNUTF4(Byte* packed, const Byte* flags);
std::int32_t _QRNUTF5(const Byte* packed, Byte* flags);

// Two address characters into a 1-based position, and back.
std::int32_t _SBACOMP(const Byte* address, std::uint16_t* position);
std::int32_t _COMPSBA(const std::uint16_t* position, Byte* address);

// A stream in place: from its ASCII form to EBCDIC, back, or through a table given the translated codes of
// Start Field Extended, Modify Field and Set Attribute.
std::int32_t _ASCTBCD(Byte* stream, std::uint16_t length);
std::int32_t _BCDTASC(Byte* stream, std::uint16_t length);
std::int32_t _XLATSTRM(Byte* stream, std::uint16_t length, const Byte* table, const Byte* orders);

// Sets `length` bytes to the low byte of `value`.
std::int32_t _FILLSTRM(Byte* stretch, std::uint16_t length, std::uint16_t value);

// A length as the two characters that a serial display expects, and a field's length without trailing blanks
// and nulls.
std::int16_t _GETLN64(std::uint16_t value, Byte* characters);
std::int16_t _TRUNC64(std::uint16_t* length, const Byte* field);

// The system's code, or 99 for a value out of range; see terminal/stream/priority.h.
std::uint32_t _UTPTYSETPRTY(std::uint16_t kind, std::uint16_t value, std::uint32_t* priorityClass,
                            std::uint32_t* delta);
std::uint32_t _UTPTYMIXPRTY(std::uint16_t first, std::uint16_t second, std::uint16_t floor,
                            std::uint32_t* priorityClass, std::uint32_t* delta, std::uint16_t* combined);
}

}  // namespace kova::stream
