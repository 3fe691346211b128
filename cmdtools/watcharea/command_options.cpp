#include "cmdtools/watcharea/command_options.h"

#include "cmdtools/syntax/assign_items.h"

namespace kova::watch {

std::vector<HandlePair> handlePairs(const CmdTextCommarea& area, const WJXEIBLK& block) {
  const bool lineNumbered = area.programKind == ProgramKind::lineNumbered;
  const std::size_t first = lineNumbered ? 2 : 0;
  const std::size_t count = std::min<std::size_t>(block.bigEndianCount(), lineNumbered ? 2 : kOperandSlots);
  std::vector<HandlePair> pairs;
  for (std::size_t index = 0; index < count; ++index) pairs.push_back(HandlePair::in(block.slot(first + index)));
  return pairs;
}

std::vector<syntax::CmdOption> commandOptions(const CmdTextCommarea& area, const WJXEIBLK& block) {
  const Command command = commandOf(block.function);
  const syntax::CmdVerb* const verb = syntax::findVerb(command);
  if (verb == nullptr) return {};

  std::vector<std::uint16_t> handleNumbers;
  for (const HandlePair pair : handlePairs(area, block)) handleNumbers.push_back(pair.number);
  syntax::CommandEvidence evidence{{}, block.options.view(), handleNumbers, area.groupsByFlag != 0};
  for (std::size_t number = 1; number <= std::size(area.presence); ++number) {
    evidence.flags[number] = area.has(static_cast<std::uint8_t>(number));
  }

  // Programs differ in the byte order of an ASSIGN item, but no item needs more than a byte.
  const AssignItem item{std::min<std::uint16_t>(block.count, block.bigEndianCount())};
  return syntax::presentOptions(
      command == Command::assign ? syntax::assignChain(item) : syntax::optionChain(verb->firstRow), evidence);
}

std::optional<std::size_t> argumentIndex(const syntax::CmdOption& option) {
  const syntax::OptionValue& value = option.value;
  if (value.source != syntax::ValueSource::operand || value.operand < 1 || value.operand >= kArgumentCount) {
    return std::nullopt;
  }
  return value.operand - 1;
}

}  // namespace kova::watch
