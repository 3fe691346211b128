// The labels that one program has named with HANDLE and IGNORE. Its task's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/aid.h"
#include "common/condition.h"

namespace kova::monitor {

class HandleLabels {
 public:
  // False for a number that names no condition or key. Label 0 ignores a condition and forgets a key.
  bool set(std::uint16_t handleNumber, std::uint16_t label);

  // Where the program goes on after a condition: its own label, else ERROR's, else the default one.
  [[nodiscard]] std::uint16_t forCondition(Condition condition) const;

  // The key's label, else ANYKEY's, else 0.
  [[nodiscard]] std::uint16_t forKey(Aid key) const;

  // HANDLE ABEND: a label or a program. It is disarmed when taken, so that a failing exit cannot loop.
  struct AbendExit {
    std::uint16_t label = 0;
    Name<8> program{};
    bool armed = false;
  };
  AbendExit abendExit;

 private:
  std::array<std::optional<std::uint16_t>, kHandleNumberLimit> labels_{};
};

}  // namespace kova::monitor
