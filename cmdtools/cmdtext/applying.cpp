// Overtyped lines as values.
#include "cmdtools/cmdtext/command_text.h"
#include "cmdtools/overtype/overtype.h"

namespace kova::watch {
namespace {

bool asksForNoOperation(const TextLine& line) {
  return line.view().starts_with(kNoOperation) || line.view().starts_with("NOP");
}

Verdict applyCommandLine(CmdTextCommarea& area) {
  TextLine& line = area.lines[0];
  const bool erased = line.empty();
  if (erased) line = area.savedCommandLine;
  const bool skips = line.empty() || asksForNoOperation(line);
  if (skips) line = TextLine(kNoOperation);
  area.skipCommand = switchedOn(skips);
  return skips || erased ? Verdict::accepted : Verdict::commandChanged;
}

Verdict applyOptionLine(CmdTextCommarea& area, std::size_t index) {
  const syntax::CmdOption* const option = syntax::findOption(static_cast<syntax::RowNumber>(area.lineRows[index]));
  const auto type = static_cast<syntax::DataType>(static_cast<unsigned>(area.lineTypes[index]));
  const ValueFormat format = formatOf(area, type, area.valueLengths[index]);
  const Far<> address = area.valueAddresses[index];
  const auto value = address.resolve(format.size());
  if (area.lineKinds[index] != LineKind::changeable || option == nullptr || !value) return Verdict::accepted;

  const Verdict verdict = overtypeOption(area.lines[index].text(), option->keyword.text(), format, *value);
  for (std::size_t argument = 0; verdict == Verdict::accepted && argument < kArgumentCount; ++argument) {
    if (area.arguments[argument].address == address) area.argumentChanged[argument] = Switch::on;
  }
  return verdict;
}

}  // namespace

void applyChanges(CmdTextCommarea& area) {
  std::ranges::fill(area.argumentChanged, Switch::off);
  Verdict first = Verdict::accepted;
  for (std::size_t index = 0; index < area.lineCount(); ++index) {
    if (area.lineStates[index] != LineState::changed) continue;
    const Verdict verdict = index == 0 ? applyCommandLine(area) : applyOptionLine(area, index);
    if (first == Verdict::accepted) first = verdict;
  }
  area.result = static_cast<std::size_t>(first);
}

}  // namespace kova::watch
