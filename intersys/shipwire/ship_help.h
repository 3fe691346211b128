// The COMMAREA by which the mirror asks SHIPHELP to convert data between a partner's representation and
// this system's. A plain value; any thread.
#pragma once

#include "platform/far/far.h"

namespace kova::ship {

enum class DataKind : Byte { file = 1, temporaryStorage = 2, transientData = 3, startData = 5, commarea = 6 };
enum class Direction : Byte { inward = 0, outward = 1 };

struct ShipHelpArea {
  static constexpr std::uint16_t kFirstFailure = 0x5300;
  static constexpr std::uint16_t kDone = 0x5310;

  DataKind kind;
  Name<8> name;  // of the file, queue, transaction or program
  Direction direction;
  Be16 result;  // out
  Far<> data;
  Le16 dataLength;
  Far<> key;
  Le16 keyLength;  // 0: no key is to be converted
  Le32 anchor;

  [[nodiscard]] bool failed() const { return result >= kFirstFailure && result < kDone; }
};

static_assert(Record<ShipHelpArea> && sizeof(ShipHelpArea) == 28);

}  // namespace kova::ship
