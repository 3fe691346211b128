/*
 * Gives the helpers of kova::stream their exported C names. Each function hands its arguments on
 * unchanged and returns the helper's result; it keeps no state and checks nothing itself. A
 * function with C linkage is the same one in whatever namespace it is declared, so these
 * definitions inside kova::stream belong to the global declarations of the header and can still
 * call the helpers unqualified.
 */
#include "terminal/3270help/3270help.h"

// A definition that took other arguments than its entry of terminal/stream would not compile against the header.
namespace kova::stream {

extern "C" {

std::int32_t _BYTXBIT(const Byte* character, char* bits) { return characterToBits(character, bits); }
std::int32_t _BITXBYT(const char* bits, Byte* code) { return bitsToCode(bits, code); }
std::int16_t _WRDTBIT(const std::uint16_t* word, char* bits) { return wordToBits(word, bits); }

// The destination comes first in this pair, whereas the bit conversions above take the source
// first.
std::int32_t _QRNUTF4(Byte* packed, const Byte* flags) { return packFlags(packed, flags); }
std::int32_t _QRNUTF5(const Byte* packed, Byte* flags) { return unpackFlags(packed, flags); }

std::int32_t _SBACOMP(const Byte* address, std::uint16_t* position) { return addressToPosition(address, position); }
std::int32_t _COMPSBA(const std::uint16_t* position, Byte* address) { return positionToAddress(position, address); }

std::int32_t _ASCTBCD(Byte* stream, std::uint16_t length) { return streamToEbcdic(stream, length); }
std::int32_t _BCDTASC(Byte* stream, std::uint16_t length) { return streamToAscii(stream, length); }
std::int32_t _XLATSTRM(Byte* stream, std::uint16_t length, const Byte* table, const Byte* orders) {
  return translateStream(stream, length, table, orders);
}

std::int32_t _FILLSTRM(Byte* stretch, std::uint16_t length, std::uint16_t value) {
  return fillStretch(stretch, length, value);
}

std::int16_t _GETLN64(std::uint16_t value, Byte* characters) { return runLengthCharacters(value, characters); }
// The length is passed by address and is not const, so the helper can shorten it in place.
std::int16_t _TRUNC64(std::uint16_t* length, const Byte* field) { return trimLength(length, field); }

std::uint32_t _UTPTYSETPRTY(std::uint16_t kind, std::uint16_t value, std::uint32_t* priorityClass,
                            std::uint32_t* delta) {
  return setThreadPriority(kind, value, priorityClass, delta);
}

std::uint32_t _UTPTYMIXPRTY(std::uint16_t first, std::uint16_t second, std::uint16_t floor,
                            std::uint32_t* priorityClass, std::uint32_t* delta, std::uint16_t* combined) {
  return mixThreadPriority(first, second, floor, priorityClass, delta, combined);
}
}

}  // namespace kova::stream
