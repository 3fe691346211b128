/*
 * Sends commands one at a time to a monitor through the external call interface, keeping one unit
 * of work open between calls. issue() packs a command into a CommandArea, has ONECMD carry it out
 * and unpacks the result. The token from each call goes into the next, and zero means that no unit
 * is open.
 */
#include "tests/monitor_data/unit.h"

#include <gtest/gtest.h>

#include "client/extapi16/call_entries.h"

namespace kova::test {
namespace {

EciParmBlock blockFor(ExtendMode mode, std::int32_t token) {
  EciParmBlock block{};
  block.callType = XC_CALL_SYNC;
  block.extendMode = mode;
  block.uowToken = token;
  return block;
}

}  // namespace

Answer Unit::issue(Command command, Descriptor options, std::string_view name, const Texts& operands,
                   std::uint16_t count) {
  Answer answer{.area = {.command = command, .options = options, .name = Name<8>(name), .secondName = Name<8>(name)}};
  CommandArea& area = answer.area;
  area.count = count;
  for (std::size_t slot = 0; slot < operands.size(); ++slot) {
    area.operands[slot].size =
        static_cast<std::uint16_t>(copyBytes(area.operands[slot].bytes, asBytes(operands[slot])));
  }
  area.length = area.operands[0].size;

  const Loan loan(bytesOf(area));
  EciParmBlock block = blockFor(ExtendMode::keep, token_);
  block.programName = "ONECMD";
  block.commarea = loan.address();
  block.commareaLength = sizeof area;
  const CallCode code = _QrnExternalCall(&block);
  // After a failed call the token is dropped, so end() has nothing to finish and the next command
  // starts a new unit.
  token_ = code == XC_RC_OK ? block.uowToken.value() : 0;

  if (const ConditionInfo* raised = findCondition(area.response)) answer.condition = raised->name;
  if (code != XC_RC_OK) answer.condition = block.abendCode.empty() ? std::to_string(code) : block.abendCode.text();
  for (std::size_t slot = 0; slot < operands.size(); ++slot)
    answer.operands.emplace_back(asText(area.operands[slot].used()));
  return answer;
}

std::string Unit::read(Command command, Descriptor options, std::string_view name, const std::string& fourthOperand,
                       std::uint16_t count, std::uint16_t room) {
  const Answer answer =
      issue(command, options, name, {std::string(room, '\0'), textOf(Be16(room)), "", fourthOperand}, count);
  fourth = answer.operands[3];
  const bool delivered = answer.condition.empty() || answer.condition == "LENGERR" || answer.condition == "DUPKEY";
  // The second operand holds the length. When a record was cut, substr() stops at the room even if
  // that length is greater.
  return answer.operands[0].substr(0, delivered ? recordIn<Be16>(asBytes(answer.operands[1]))->value() : 0) +
         answer.condition;
}

void Unit::end(bool commit) {
  if (token_ == 0) return;
  // The token is cleared before the call, so the destructor does not end the same unit twice.
  EciParmBlock block = blockFor(commit ? ExtendMode::commit : ExtendMode::rollback, std::exchange(token_, 0));
  EXPECT_EQ(_QrnExternalCall(&block), XC_RC_OK);
}

}  // namespace kova::test
