// The codes of the 3270 data stream in its ASCII form, in which every byte of the EBCDIC stream has been
// translated, addresses and attributes included. The commands are TerminalCommand's. Any thread.
#pragma once

#include <array>
#include <cstdint>

#include "common/field_style.h"
#include "platform/base/bytes.h"

namespace kova::stream {

// The two tables are not each other's inverse everywhere.
extern const std::array<Byte, 256> kAsciiToEbcdic;
extern const std::array<Byte, 256> kEbcdicToAscii;

// The characters that stand for 0 to 63 in addresses, attributes and write control characters.
inline constexpr char kSixBitCodes[] = " ABCDEFGHI[.<(+!&JKLMNOPQR]$*);^-/STUVWXYZ|,%_>?0123456789:#@'=\"";

constexpr Byte encodeSixBits(unsigned bits) { return static_cast<Byte>(kSixBitCodes[bits & 0x3F]); }
inline unsigned decodeSixBits(Byte code) { return kAsciiToEbcdic[code] & 0x3FU; }

namespace order {
inline constexpr Byte kProgramTab = 0x09;
inline constexpr Byte kStartFieldExtended = 0x10;
inline constexpr Byte kSetBufferAddress = 0x11;
inline constexpr Byte kEraseUnprotectedToAddress = 0x12;
inline constexpr Byte kInsertCursor = 0x13;
inline constexpr Byte kRepeatToAddress = 0x14;
inline constexpr Byte kStartField = 0x1D;
inline constexpr Byte kModifyField = 0x1E;
inline constexpr Byte kSetAttribute = 0x1F;
}  // namespace order

// The types of the type and value pairs that follow the extended orders.
namespace pair {
inline constexpr Byte kReset = 0x00;
inline constexpr Byte kHighlight = 0x41;
inline constexpr Byte kColour = 0x42;
inline constexpr Byte kCharacterSet = 0x43;
inline constexpr Byte kFieldAttribute = 0xC0;
inline constexpr Byte kOutlining = 0xC2;
inline constexpr Byte kMixedInput = 0xFE;
// The value of kCharacterSet that makes a double-byte field.
inline constexpr Byte kDoubleByteSet = '8';
}  // namespace pair

// Bits of a field attribute; encodeSixBits() makes the attribute character of them.
namespace attribute {
inline constexpr unsigned kProtected = 0x20;
inline constexpr unsigned kNumeric = 0x10;
inline constexpr unsigned kAutoskip = kProtected | kNumeric;
inline constexpr unsigned kDisplayMask = 0x0C;
inline constexpr unsigned kDetectable = 0x04;
inline constexpr unsigned kBright = 0x08;
inline constexpr unsigned kDark = 0x0C;
inline constexpr unsigned kModified = 0x01;
}  // namespace attribute

// Bits of a write control character; encodeSixBits() makes the character of them.
namespace wcc {
inline constexpr unsigned kPrintFormatMask = 0x30;
inline constexpr unsigned kPrint40 = 0x10;
inline constexpr unsigned kPrint64 = 0x20;
inline constexpr unsigned kPrint80 = 0x30;
inline constexpr unsigned kStartPrint = 0x08;
inline constexpr unsigned kAlarm = 0x04;
inline constexpr unsigned kFreeKeyboard = 0x02;
inline constexpr unsigned kResetModified = 0x01;
}  // namespace wcc

using kova::Colour;
using kova::Highlight;

// What stands before the data: of a write, the command and its control character; of a reply, the AID and the cursor.
inline constexpr std::size_t kWriteHeaderSize = 2;
inline constexpr std::size_t kReplyHeaderSize = 3;

// A buffer position counts from 1, row by row.
using Position = unsigned;

// Always the 12-bit form.
constexpr std::array<Byte, 2> encodeAddress(Position position) {
  return {encodeSixBits((position - 1) >> 6), encodeSixBits(position - 1)};
}

// Takes the 12-bit and the 14-bit form, so the result may be as high as 16384.
Position decodeAddress(Byte first, Byte second);

// In place. The counts and types of extended orders are not characters, and stay as they are.
void toEbcdic(Bytes stream);
void toAscii(Bytes stream);

// The codes of Start Field Extended, Modify Field and Set Attribute after translation.
using ExtendedOrders = std::array<Byte, 3>;
void translate(Bytes stream, std::span<const Byte, 256> table, const ExtendedOrders& orders);

}  // namespace kova::stream
