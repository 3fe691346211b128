// Small pieces that the families of commands share. Private to the command layer.
#pragma once

#include "resdef/command/operands.h"

namespace kova::command {

// A length as 16 bits. One that does not fit stays too large, so that the monitor refuses it.
inline std::uint16_t lengthOperand(ConstBytes bytes) {
  return static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), 0xFFFF));
}

// Only a command that delivered something has written its length back.
inline Delivery delivery(Condition condition, std::size_t length) {
  const bool delivered =
      condition == Condition::normal || condition == Condition::lengErr || condition == Condition::dupKey;
  return {condition, delivered ? length : 0};
}

// Adds the letters of `option` to a descriptor when it is `wanted`.
constexpr void addOption(Descriptor& options, bool wanted, Descriptor option) {
  for (std::size_t position = 0; wanted && position < Descriptor::size(); ++position) {
    if (option[position] != ' ') options[position] = option[position];
  }
}

}  // namespace kova::command
