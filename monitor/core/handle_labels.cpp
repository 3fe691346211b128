#include "monitor/core/handle_labels.h"

#include "common/command_block.h"

namespace kova::monitor {
namespace {

// Conditions that only inform have no abend code of their own, and come back as a response unless named.
constexpr Name<4> kNoAbendOfItsOwn = "AEY9";

}  // namespace

bool HandleLabels::set(std::uint16_t handleNumber, std::uint16_t label) {
  if (handleNumber == 0 || handleNumber >= kHandleNumberLimit) return false;
  labels_[canonicalHandleNumber(handleNumber)] = label;
  return true;
}

std::uint16_t HandleLabels::forCondition(Condition condition) const {
  const ConditionInfo* const info = findCondition(condition);
  if (info == nullptr) return kDefaultLabel;
  if (const auto own = labels_[info->handleNumber]) return *own;
  if (info->abendCode == kNoAbendOfItsOwn) return 0;
  return labels_[findCondition(Condition::error)->handleNumber].value_or(kDefaultLabel);
}

std::uint16_t HandleLabels::forKey(Aid key) const {
  const std::uint16_t own = labels_[handleNumber(key)].value_or(0);
  return own != 0 ? own : labels_[kAnyKeyHandleNumber].value_or(0);
}

}  // namespace kova::monitor
