// A record of the screen-definition file QRNMSFSC: one map, as the monitor's map support reads it.
// A ScreenHeader is followed by `fieldCount` fields in screen order, each a ScreenField and its text.
// Any thread.
#pragma once

#include <cstddef>

#include "common/map_field.h"

namespace kova {

inline constexpr Name<8> kScreenFile = "QRNMSFSC";
inline constexpr std::size_t kMaxScreenRecordSize = 17968;

struct ScreenKey {
  Name<8> mapset;
  Name<8> map;

  friend auto operator<=>(const ScreenKey&, const ScreenKey&) = default;
};

struct ScreenHeader {
  static constexpr Name<4> kFormat = "MAP1";

  ScreenKey key;
  Name<4> format;
  Byte rows;
  Byte columns;
  Byte fieldPrefixSize;  // 3 or 5
  Le16 symbolicSize;
  Le16 fieldCount;
};

struct ScreenField {
  Byte row;     // of the first character, from 0; the attribute stands in the cell before it
  Byte column;  // from 0
  Le16 length;
  Le16 symbolicOffset;  // of the field's prefix in the symbolic map; 0 for a constant text
  FieldStyle style;
  Byte hasCursor;
  Le16 textLength;
};

static_assert(sizeof(ScreenKey) == 16 && sizeof(ScreenHeader) == 27 && sizeof(ScreenField) == 12);

}  // namespace kova
