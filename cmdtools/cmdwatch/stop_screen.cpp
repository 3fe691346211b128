// The conditions under which suppressed displays come back.
#include <array>

#include "cmdtools/cmdwatch/screens.h"
#include "cmdtools/syntax/verbs.h"

namespace kova::watch {
namespace {

// In the order of the screen.
constexpr std::array kSwitches{&StopConditions::anyError, &StopConditions::anyAbend, &StopConditions::taskEnd,
                               &StopConditions::abnormalEnd};

// The sub number shares 32 bits with a line number of 24, so eight bits are left for it and 255 is
// the most that joined() can carry.
constexpr std::uint32_t kHighestSub = 255;

bool isVerb(std::string_view name) {
  return std::ranges::count(syntax::CmdVerbTable(), Name<12>(name), &syntax::CmdVerb::name) != 0;
}

bool isCondition(std::string_view name) { return findCondition(name) != nullptr; }

// A field that was not received leaves the name alone. One received blank empties it without
// asking isKnown, which is how a condition is taken back.
bool takeName(const MapField<12>& field, bool isKnown(std::string_view), Name<12>& name) {
  if (!field.received()) return true;
  const std::string typed = upperCased(trimmed(field.text()));
  if (!typed.empty() && !isKnown(typed)) return false;
  name = Name<12>(typed);
  return true;
}

// Blank input counts as 0, which means no number. Text that does not parse returns false and
// leaves `number` unchanged.
template <std::size_t N>
bool takeNumber(const MapField<N>& field, std::uint32_t& number) {
  if (!field.received()) return true;
  const std::string_view typed = trimmed(field.text());
  const auto value = typed.empty() ? 0 : parseUnsigned(typed);
  if (value) number = static_cast<std::uint32_t>(*value);
  return value.has_value();
}

Verdict takeStatement(CmdTextCommarea& area, const maps::StopScreen& reply) {
  // Starting from the stored number lets a reply that brings only the line or only the sub number
  // keep the other half.
  StatementNumber number = StatementNumber::of(area.stops.statement, area.programKind);
  if (!takeNumber(reply.statement, number.line)) return Verdict::badNumber;
  if (area.programKind == ProgramKind::lineNumbered) {
    if (!takeNumber(reply.subStatement, number.sub)) return Verdict::badNumber;
    // A line above 16777215 would run into the bits of the sub number when the two are joined.
    if (number.line > StatementNumber::kHighestLine || number.sub > kHighestSub) return Verdict::badNumber;
    if (number.sub == 1) number.sub = 0;  // how the first statement of a line is numbered
  }
  area.stops.statement = number.joined();
  return Verdict::accepted;
}

}  // namespace

// A line number of 0 means that no statement is set, and both number fields then stay blank. For
// line-numbered programs a stored sub of 0 is shown as 1, the reverse of what takeStatement does.
void paint(Stop& stop, maps::StopScreen& screen) {
  const StopConditions& stops = stop.area.stops;
  screen.frame.title.set("STOP CONDITIONS");
  screen.command.set(stops.command);
  screen.condition.set(stops.condition);

  const StatementNumber number = StatementNumber::of(stops.statement, stop.area.programKind);
  if (number.line != 0) screen.statement.set(std::to_string(number.line));
  if (stop.area.programKind != ProgramKind::lineNumbered) {
    screen.subStatement.setStyle(kUnusedField);
  } else if (number.line != 0) {
    screen.subStatement.set(std::to_string(std::max(number.sub, 1U)));
  }
  for (std::size_t index = 0; index < kSwitches.size(); ++index) {
    screen.switches[index].data[0] = stops.*kSwitches[index] == Switch::on ? stop.letters.yes : stop.letters.no;
  }
}

// The fields are checked one after the other, and the first bad one ends the work with its
// message. What was accepted before it stays stored, so a good command name survives a bad
// statement number.
void take(Stop& stop, const maps::StopScreen& reply) {
  StopConditions& stops = stop.area.stops;
  if (!takeName(reply.command, isVerb, stops.command)) return stop.report(message::kBadCommandName);
  if (!stop.accepts(takeStatement(stop.area, reply))) return;
  if (!takeName(reply.condition, isCondition, stops.condition)) return stop.report(message::kBadCondition);

  for (std::size_t index = 0; index < kSwitches.size(); ++index) {
    if (!reply.switches[index].received()) continue;
    // The letters for yes and no come from the national set, so they are compared with `letters`
    // and never with a fixed Y or N.
    const char answer = upperCase(reply.switches[index].data[0]);
    if (answer != stop.letters.yes && answer != stop.letters.no) return stop.report(message::kBadAnswer);
    stops.*kSwitches[index] = switchedOn(answer == stop.letters.yes);
  }
}

bool meetsStopCondition(const Stop& stop) {
  const StopConditions& stops = stop.area.stops;
  switch (stop.area.event) {
    case Event::beforeCommand: {
      const syntax::CmdVerb* const verb = syntax::findVerb(stop.command());
      // Statement 0 stands for none and must be ruled out first, or a command whose own number is
      // 0 would match. The verb may be null for a command that the table does not hold.
      return (stops.statement != 0 && stops.statement == stop.statement()) ||
             (verb != nullptr && verb->name == stops.command);
    }
    case Event::afterCommand:
      // A normal response never stops the task here, whatever condition is named. Any other one
      // stops it if the general switch is on or if its name is the one entered.
      return stop.watched.eibResp != Condition::normal &&
             (stops.anyError == Switch::on || stops.condition.text() == responseName(stop.watched.eibResp));
    case Event::abend: return stops.anyAbend == Switch::on;
    case Event::taskEnd: return stops.taskEnd == Switch::on;
    default: return false;
  }
}

}  // namespace kova::watch
