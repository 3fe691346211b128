// The display of a command before and after it runs.
#include "cmdtools/cmdwatch/screens.h"
#include "common/function_code.h"

namespace kova::watch {
namespace {

constexpr Condition kHighestResponse = Condition::taskIdErr;
constexpr std::size_t kStatementWidth = 12;

FieldStyle styleOf(LineKind kind) {
  switch (kind) {
    case LineKind::changeable: return {Attribute::input, Colour::green, Highlight::normal};
    case LineKind::changeableCommand: return {Attribute::inputBright, Colour::red, Highlight::normal};
    case LineKind::fixedCommand: return {Attribute::fixedBright, Colour::white, Highlight::normal};
    default: return kFixedValue;
  }
}

// The second page shows the command's name again, above the remaining options.
std::size_t lineIndex(const Stop& stop, std::size_t row) {
  return row == 0 || stop.page() == 1 ? row : row + kCommandLinesPerPage - 1;
}

ValueFormat responseFormat(const Stop& stop) {
  return {.form = syntax::ValueForm::binary, .hexadecimal = stop.showsHex()};
}

void paintStatement(const Stop& stop, maps::CommandScreen& screen) {
  if (stop.statement() == 0) return;
  screen.statementCaption.set("STATEMENT");
  const StatementNumber number = StatementNumber::of(stop.statement(), stop.area.programKind);
  const std::string line = std::to_string(number.line);
  screen.statement.set(stop.area.programKind == ProgramKind::lineNumbered
                           ? line + '.' + std::to_string(number.sub)
                           : std::string(kStatementWidth - line.size(), ' ') + line);
}

void paintResponse(const Stop& stop, maps::CommandScreen& screen) {
  if (stop.area.event != Event::afterCommand) {
    screen.response.setStyle(kUnusedField);
    screen.number.setStyle(kUnusedField);
    return;
  }
  screen.responseCaption.set("RESPONSE:");
  screen.response.set(responseName(stop.watched.eibResp));
  screen.numberCaption.set("EIBRESP=");
  screen.number.set(fieldText(bytesOf(stop.watched.eibResp), responseFormat(stop)));
}

void takeLines(Stop& stop, const maps::CommandScreen& reply) {
  CmdTextCommarea& area = stop.area;
  bool anyChanged = false;
  for (std::size_t row = 0; row < std::size(reply.lines); ++row) {
    const std::size_t index = lineIndex(stop, row);
    const bool isTaken = index == 0 ? reply.lines[row].received() && area.event == Event::beforeCommand
                                    : reply.lines[row].typed() && index < area.lineCount();
    if (!isTaken) continue;
    area.lines[index] = TextLine(foldedInput(reply.lines[row].text()));
    area.lineStates[index] = LineState::changed;
    anyChanged = true;
  }
  // The formatter restores an erased first line from this copy, so erasing the line means NOOP.
  const TextLine& first = area.lines[0];
  if (area.lineStates[0] == LineState::changed && first != "NOP" && first != "NOOP") area.savedCommandLine = first;
  if (anyChanged) stop.accepts(stop.format(TextRequest::apply));
}

void setResponse(Stop& stop, Condition response) {
  stop.watched.eibResp = response;
  stop.handBack(placeOfCondition(response));
  const ResponseCode code = responseCodeOf(stop.watched.eibFn, response);
  if (code != ResponseCode{} || response == Condition::normal) stop.watched.eibRCode = code;
}

void takeResponse(Stop& stop, const maps::CommandScreen& reply) {
  if (reply.response.typed()) {
    const std::string name = upperCased(trimmed(reply.response.text()));
    if (name == responseName(Condition::normal)) return setResponse(stop, Condition::normal);
    const ConditionInfo* const info = findCondition(name);
    return info != nullptr ? setResponse(stop, info->condition) : stop.report(message::kBadCondition);
  }
  Le<Condition> typed{};
  if (!reply.number.typed() ||
      !stop.accepts(overtypeField(reply.number.text(), responseFormat(stop), bytesOf(typed)))) {
    return;
  }
  return typed <= kHighestResponse ? setResponse(stop, typed) : stop.report(message::kBadCondition);
}

}  // namespace

void paint(Stop& stop, maps::CommandScreen& screen) {
  const CmdTextCommarea& area = stop.area;
  stop.format(TextRequest::rebuild);
  screen.frame.title.set(area.event == Event::beforeCommand ? "ABOUT TO EXECUTE COMMAND"
                         : area.skipCommand == Switch::on   ? "COMMAND NOT EXECUTED"
                                                            : "COMMAND EXECUTED");
  screen.function.set(stop.functionCode());
  paintStatement(stop, screen);

  for (std::size_t row = 0; row < std::size(screen.lines); ++row) {
    const std::size_t index = lineIndex(stop, row);
    const bool isUsed = index < area.lineCount();
    screen.lines[row].setStyle(isUsed ? styleOf(area.lineKinds[index]) : kUnusedField);
    if (isUsed) screen.lines[row].set(area.lines[index]);
  }
  if (stop.page() > 1) screen.moreAbove.set("+");
  if (stop.page() < stop.pageCount()) screen.moreBelow.set("+");
  paintResponse(stop, screen);
  paintAbendReply(stop, screen);
}

void take(Stop& stop, const maps::CommandScreen& reply) {
  takeLines(stop, reply);
  takeAbendReply(stop, reply);
  if (stop.area.event == Event::afterCommand && !stop.abendIsWaiting()) takeResponse(stop, reply);
}

}  // namespace kova::watch
