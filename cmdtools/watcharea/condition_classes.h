// How the diagnostic display tells the hook which condition or abend to raise: by a class and a position in it.
// Constant; any thread.
#pragma once

#include <optional>

#include "common/condition.h"

namespace kova::watch {

// Both count from 1; both are 0 when there is nothing to raise.
struct ClassPlace {
  std::uint16_t conditionClass = 0;
  std::int16_t position = 0;

  friend bool operator==(const ClassPlace&, const ClassPlace&) = default;
};

ClassPlace placeOfCondition(Condition condition);

// The place of the condition that abends with this code; else class 7, at position -1 when the code is unknown.
ClassPlace placeOfAbend(Name<4> code);

std::optional<Condition> conditionAt(ClassPlace place);

}  // namespace kova::watch
