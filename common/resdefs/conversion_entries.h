// The entries of a conversion table, which says how a resource's data is converted between a client
// and a host system. A table is all the records with one resource type and name. Plain values; any thread.
#pragma once

#include <array>

#include "common/resdefs/record.h"

namespace kova::resdefs {

struct ConversionKey {
  static constexpr Name<3> kHeaderEntry = "000";
  static constexpr Name<3> kDefaultEntry = "255";

  // In a resource name: stands for any character.
  static constexpr char kAnyCharacter = '\xFF';

  Kind kind;
  Name<2> resourceType;  // "FC", "IC", "PC", "TS" or "TD"
  Name<8> resourceName;
  Name<3> entry;  // the numbers between header and default are selection entries
  Name<7> filler;

  friend constexpr bool operator==(const ConversionKey&, const ConversionKey&) = default;
};

static_assert(sizeof(ConversionKey) == sizeof(ResDefKey));

enum class ConvDataType : std::uint8_t {
  binary = 1,
  packed = 2,
  character = 3,
  integer = 4,
  doubleByte = 5,
  firstUserType = 50,
  lastUserType = 80,
};

struct ConvFieldDef {
  ConvDataType dataType;
  Le16 offset;
  Le16 length;
};

struct ConvFieldList {
  static constexpr std::size_t kCapacity = 255;

  Le16 count;
  std::array<ConvFieldDef, kCapacity> definitions;

  // Those in use; a count that is too large is cut.
  [[nodiscard]] std::span<const ConvFieldDef> used() const { return slice<const ConvFieldDef>(definitions, 0, count); }
};

struct ConversionHeader {
  static constexpr Kind kKind = Kind::conversion;

  // As the client's code page: the user converts. As both: the user converts double-byte data too.
  static constexpr std::uint16_t kUserConversion = 0xFFFF;

  ConversionKey key;
  Le16 clientCodePage;
  Le16 hostCcsid;
  ConvFieldList fields;  // of a file's key
  Reserved<255> reserved1302;
};

struct ConversionSelection {
  static constexpr Kind kKind = Kind::conversion;

  // A value that was entered in hexadecimal, and ends before this place in `value`, has the mark there.
  static constexpr std::size_t kHexMarkOffset = 126;
  static constexpr std::array<Byte, 2> kHexMark = {0xFE, 0xFF};

  ConversionKey key;
  Le16 valueOffset;  // where in the data the value is looked for
  Le16 valueLength;
  std::array<Byte, 255> value;
  ConvFieldList fields;
};

struct ConversionDefault {
  static constexpr Kind kKind = Kind::conversion;

  ConversionKey key;
  ConvFieldList fields;
  Reserved<259> reserved1298;
};

static_assert(View<ConversionHeader> && offsetof(ConversionHeader, fields) == 25);
static_assert(View<ConversionSelection> && offsetof(ConversionSelection, fields) == 280);
static_assert(View<ConversionDefault> && offsetof(ConversionDefault, fields) == 21);

}  // namespace kova::resdefs
