// Commands as a program without the typed layer issues them: the test sees the label itself.
#pragma once

#include <utility>

#include "resdef/command/task.h"

namespace kova::test {

struct Answer {
  Condition response;
  std::uint16_t label;

  friend bool operator==(const Answer&, const Answer&) = default;
};

inline constexpr Answer kDone{Condition::normal, 0};

inline Answer raw(command::Task& task, Command command, Descriptor options,
                  std::initializer_list<command::Task::Operand> operands = {}) {
  WJXEIBLK& block = task.block();
  block.function = plainCode(command);
  block.options = options;
  task.call({operands.begin(), operands.size()});
  return {block.eibResp, std::exchange(block.label, 0)};
}

inline void handle(command::Task& task, Condition condition, std::uint16_t label) {
  task.block().setBigEndianCount(1);
  raw(task, Command::handle, "      C", {HandlePair{label, findCondition(condition)->handleNumber}.asSlot()});
}

}  // namespace kova::test
