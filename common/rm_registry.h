// The monitor's registry of resource managers, in the block that the global area points to. Written
// only through _QrnInitData and _QrnRegisterRM, in the monitor's process.
#pragma once

#include <array>
#include <cstddef>

#include "platform/base/fields.h"

namespace kova {

struct ResourceManagerEntry {
  Name<4> name;
  Le32 firstValue;
  Le32 secondValue;
  Le16 status;  // 0: registered
};

struct QrnRmRegistry {
  Reserved<185> reserved0;
  Le16 count;
  std::array<ResourceManagerEntry, 5> entries;
};

static_assert(Record<QrnRmRegistry> && sizeof(ResourceManagerEntry) == 14 && offsetof(QrnRmRegistry, entries) == 187);

}  // namespace kova
