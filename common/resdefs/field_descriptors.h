// Names, places and bounds every field of a definition that can be set by number. Constant; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/resdefs/record.h"

namespace kova::resdefs {

// In place of a kind's letter: the connection variant of kind `terminal`.
inline constexpr char kConnectionLetter = '%';

constexpr Kind kindOfDescriptorLetter(char letter) {
  return letter == kConnectionLetter ? Kind::terminal : static_cast<Kind>(letter);
}

enum class FieldType : char {
  text = 'X',
  number = '5',  // low byte first, as long as the field
  bitSet = '1',  // of the members 0 to `maximum`
  digits = '9',  // right-aligned behind blanks
};

struct QrnFieldDesc {
  char letter;
  Le16 number;
  Le16 offset;
  Le16 length;
  FieldType type;
  LeInt32 minimum;
  LeInt32 maximum;
  Name<101> values;  // items as long as the field, ended by a zero byte; none: any text will do

  [[nodiscard]] Bytes in(ResDefRecord& record) const { return bytesOf(record).subspan(offset, length); }

  // Whether the value list admits this text. It must be one whole item, blanks included.
  [[nodiscard]] bool admits(std::string_view text) const;
};

static_assert(Record<QrnFieldDesc> && sizeof(QrnFieldDesc) == 117);

// The first row with that number, or null.
const QrnFieldDesc* findField(int number);

}  // namespace kova::resdefs
