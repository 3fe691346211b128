#include "cmdtools/cmdwatch/stop.h"

#include "common/function_code.h"

namespace kova::watch {
namespace {

constexpr std::uint16_t kIgnoreCondition = 0x020A;
constexpr unsigned kBlockPages = 3;

}  // namespace

void Stop::report(std::string_view text) {
  if (message.empty()) message = text;
}

bool Stop::accepts(Verdict verdict) {
  report(message::of(verdict));
  return verdict == Verdict::accepted;
}

std::string Stop::functionCode() const {
  Be16 code = area.event == Event::programStart ? 0 : functionCodeOf(command(), watched.options);
  if (area.isAtCommand() && area.savedCommandLine.view().starts_with("EXEC KOVA IGNORE")) code = kIgnoreCondition;
  return hexLiteral(bytesOf(code));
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
