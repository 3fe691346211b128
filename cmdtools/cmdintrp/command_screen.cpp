#include "cmdtools/cmdintrp/command_screen.h"

namespace kova::interp {
namespace {

using Line = maps::CommandScreen::LinesFields;

constexpr std::size_t kLines = std::size(maps::CommandScreen{}.lines);
constexpr std::size_t kValueWidth = sizeof(Line{}.value.data);

constexpr FieldStyle kGivenName{Attribute::skipBright, Colour::white, Highlight::standard};
constexpr FieldStyle kEditableValue{Attribute::input, Colour::green, Highlight::underscore};

void showLine(Line& fields, const OptionLine& line, Notation notation) {
  fields.name.set(line.name);
  if (line.highlighted) fields.name.setStyle(kGivenName);
  if (line.argument == nullptr) return;
  fields.value.set(line.argument->shown(notation));
  if (!line.argument->editablePart().empty()) fields.value.setStyle(kEditableValue);
}

}  // namespace

Captions captionsOf(const ParsedCommand& command) {
  const std::string errors = command.messages.hasError() ? "Error messages received." : "";
  switch (command.verdict) {
    case Verdict::noVerb: return {"Enter one of the following:", errors};
    case Verdict::unknownVerb: return {"Command ID error.", errors};
    case Verdict::needsObject:
      return {command.defaultForm() != nullptr ? "Enter one of the following or hit Enter for default"
                                               : "Enter one of the following",
              errors};
    case Verdict::refused: return {"Command not executed", "Interpreter will not execute this command."};
    case Verdict::faulty: return {"Command syntax check", errors};
    case Verdict::sound: break;
  }
  return {"About to execute command", command.messages.empty() ? "" : "Warning messages received."};
}

void OptionView::show(maps::CommandScreen& map, ParsedCommand& command, Notation notation) {
  const std::vector<OptionLine> lines = optionLines(command);
  map.echo.set(echoLine(command));
  for (std::size_t index = 0; const OptionLine& line : slice(std::span(lines), listTop_, kLines)) {
    showLine(map.lines[index++], line, notation);
  }
  moreBelow_ = listTop_ + kLines < lines.size();
  if (listTop_ != 0) map.moreAbove.set("+");
  if (moreBelow_) map.moreBelow.set("+");
}

bool OptionView::take(const maps::CommandScreen& map, ParsedCommand& command, Notation notation,
                      MessageList& messages) const {
  const std::vector<OptionLine> lines = optionLines(command);
  bool typed = false;
  for (std::size_t index = 0; const OptionLine& line : slice(std::span(lines), listTop_, kLines)) {
    const auto text = typedIn(map.lines[index++].value);
    if (!text || line.argument == nullptr) continue;
    const Bytes shown = partShown(line.argument->editablePart(), kValueWidth, notation);
    report(overtype(Type::characters, shown, *text, notation), line.name, messages);
    typed = true;
  }
  return typed;
}

void OptionView::back() { listTop_ -= std::min(listTop_, kLines); }

void OptionView::forward() {
  if (moreBelow_) listTop_ += kLines;
}

}  // namespace kova::interp
