#include "cmdtools/cmdwatch/stop.h"

#include "cmdtools/watcharea/function_codes.h"

namespace kova::watch {
namespace {

constexpr unsigned kBlockPages = 3;

}  // namespace

void Stop::report(std::string_view text) {
  if (message.empty()) message = text;
}

bool Stop::accepts(Verdict verdict) {
  report(message::of(verdict));
  return verdict == Verdict::accepted;
}

// Before a command runs, the code follows its first line, so a command replaced by NOOP has none; once it has run,
// it is the code of the command as it was intercepted.
std::string Stop::functionCode() const {
  const TextLine& line = area.event == Event::beforeCommand ? area.lines[0] : area.savedCommandLine;
  const FunctionCode code = area.event == Event::programStart ? kNoFunctionCode : functionCodeOfLine(line.view());
  return "X'" + std::string(code.view()) + '\'';
}

Switch& Stop::hexSwitch() const {
  return area.hexadecimal[static_cast<char>(area.kind) - static_cast<char>(DisplayKind::event)];
}

// A remembered display is paged like the interface block, whatever it shows.
Digits<1>& Stop::page() const {
  Positions& positions = area.positions;
  if (area.kind != DisplayKind::event || area.rememberedShown != 0) return positions.blockPage;
  if (area.event == Event::programStart) return positions.startPage;
  return area.event == Event::abend ? positions.abendPage : positions.commandPage;
}

unsigned Stop::pageCount() const {
  if (area.rememberedShown != 0) return area.remembered[area.rememberedShown - 1].pages;
  if (area.kind != DisplayKind::event) return area.kind == DisplayKind::interfaceBlock ? kBlockPages : 1;
  if (area.event == Event::programStart || area.event == Event::abend) return kBlockPages;
  return area.isAtCommand() && area.lineCount() > kCommandLinesPerPage ? 2 : 1;
}

Verdict Stop::format(TextRequest request) {
  area.request = request;
  area.mode = showsHex() ? ValueMode::hexadecimal : ValueMode::plain;
  area.result = 0;
  task.link("CMDTEXT", area);
  return static_cast<Verdict>(static_cast<unsigned>(area.result));
}

void Stop::handBack(ClassPlace place) {
  watched.label = place.conditionClass;
  area.conditionPosition = place.position;
}

std::string_view responseName(Condition response) {
  if (response == Condition::normal) return "NORMAL";
  const ConditionInfo* const info = findCondition(response);
  return info == nullptr ? " -" : info->name;
}

std::string foldedInput(std::string_view typed) {
  const std::string_view unquoted = upTo(typed, '\'');
  return upperCased(unquoted).append(typed.substr(unquoted.size()));
}

}  // namespace kova::watch
