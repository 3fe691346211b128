/*
 * Answers questions about terminals and changes their state on behalf of programs. An inquiry
 * finds its terminal by id, by net name or as the next one of a browse, and each of these ways
 * ends in describe, which fills the operands that the caller passed. A browse lives in the task's
 * own state, so it belongs to one task and goes from START through NEXT to END. A change is
 * checked as a whole first and then carried out through the methods of Terminal.
 */
#include "monitor/terminal/status_commands.h"

#include <algorithm>
#include <deque>

#include "cmdtools/cmdgate/cmdgate.h"
#include "common/cvda.h"

namespace kova::monitor {
namespace {

using gate::Argument;

constexpr Option kByNetName{6, 'N'};
constexpr Option kWantsTermId{1, 'T'};
constexpr Option kBrowseStart{12, 'S'};
constexpr Option kBrowseNext{12, 'N'};
constexpr Option kBrowseEnd{12, 'E'};

// The command gateway asks for each item that has no slot of its own like this, naming it in EIB_COUNT.
constexpr Option kFurtherItem{7, 'X'};

constexpr std::uint16_t kDisplayModel = 2;

// No value means that no browse is open; an empty queue means that one is open and has run out.
// The two lead to different conditions.
struct Browse : TaskState {
  std::optional<std::deque<TerminalStatus>> remaining;
};

// The first five options have the slot of their position in the descriptor.
bool passes(const Request& request, Slot slot) {
  // A letter alone does not prove that there is an operand, since SET also gives keywords by
  // letter; the request has to use the slot too.
  return request.letterAt(static_cast<std::size_t>(slot)) != ' ' && request.uses(slot);
}

Be<Cvda> either(bool condition, Cvda yes, Cvda no) { return condition ? yes : no; }

template <Record T>
void give(const Request& request, Slot slot, const T& value) {
  if (passes(request, slot)) request.operand<T>(slot) = value;
}

// Serves one item per request: the code in the count picks it, and its value goes through the
// first slot in the type that belongs to the item. A code without a case here ends in invReq.
Response giveFurtherItem(const Request& request, const TerminalStatus& status) {
  const auto put = [&request]<class T>(const T& value) {
    request.operand<T>(Slot::p0) = value;
    return Response();
  };
  const resdefs::TerminalDefinition& definition = status.definition;
  switch (static_cast<Argument>(request.block().bigEndianCount())) {
    case Argument::screenHeight:
    // A definition has one screen size, so the alternate height and width are the same as the
    // normal ones.
    case Argument::altScreenHeight: return put(Be16(definition.rows));
    case Argument::screenWidth:
    case Argument::altScreenWidth: return put(Be16(definition.columns));
    case Argument::colourState: return put(either(definition.colour.isOn(), Cvda::color, Cvda::noColor));
    case Argument::highlightState: return put(either(definition.highlight.isOn(), Cvda::hilight, Cvda::noHilight));
    case Argument::upperCaseState: return put(either(definition.upperCase.isOn(), Cvda::ucTran, Cvda::noUcTran));
    case Argument::device: return put(either(isPrinter(definition.type), Cvda::t3284r, Cvda::t3277l));
    case Argument::characterSet: return put(Be16(definition.characterSet));
    case Argument::codePage: return put(Be16(definition.codePage));
    case Argument::nextTransaction: return put(status.nextTransaction);
    case Argument::printer: return put(Name<4>(definition.printer.text()));
    case Argument::model: return put(Be16(kDisplayModel));
    case Argument::userAreaLength: return put(Be16(definition.userAreaLength));
    default: return Condition::invReq;
  }
}

Response describe(const Request& request, const TerminalStatus& status) {
  if (request.has(kFurtherItem)) return giveFurtherItem(request, status);
  give(request, Slot::p0, status.transaction);
  // The second slot holds the name that the caller does not have yet: the terminal id when it
  // asked by net name, otherwise the net name.
  if (request.has(kByNetName) || request.has(kWantsTermId)) {
    give(request, Slot::p1, status.termId());
  } else {
    give(request, Slot::p1, status.netName());
  }
  give(request, Slot::p2, either(status.inService, Cvda::inService, Cvda::outService));
  give(request, Slot::p3, either(status.acquired, Cvda::acquired, Cvda::released));
  give(request, Slot::p4, either(status.acceptsStarts, Cvda::ati, Cvda::noAti));
  return {};
}

// NEXT leaves the terminal's name where the other forms take it from.
Response browse(TerminalTable& terminals, Task& task, const Request& request) {
  auto& remaining = task.state<Browse>().remaining;
  // One comparison catches both mistakes. START while a browse is open compares true with true,
  // and NEXT or END without one compares false with false; both give illogic.
  if (remaining.has_value() == request.has(kBrowseStart)) return Condition::illogic;
  if (request.has(kBrowseStart)) {
    // The browse works on a copy of the list. Terminals installed after START do not turn up in
    // it, and the states it reports are those at START.
    const std::vector<TerminalStatus> all = terminals.list();
    remaining.emplace(all.begin(), all.end());
    return {};
  }
  if (request.has(kBrowseEnd)) {
    remaining.reset();
    return {};
  }
  // Running out does not close the browse: the task still has to give END before it can START
  // again.
  if (remaining->empty()) return Condition::end;
  const TerminalStatus status = remaining->front();
  remaining->pop_front();
  task.block().secondId() = status.termId();
  if (request.has(kByNetName)) task.block().name = status.netName();
  return describe(request, status);
}

Response inquire(TerminalTable& terminals, Task& task, const Request& request) {
  if (request.has(kBrowseStart) || request.has(kBrowseNext) || request.has(kBrowseEnd))
    return browse(terminals, task, request);
  if (request.has(kByNetName)) {
    // Terminals are keyed by id, so a net name is searched for in the full list. If two share a
    // net name, the first in the list is taken.
    const std::vector<TerminalStatus> all = terminals.list();
    const auto found = std::ranges::find(all, request.name(), &TerminalStatus::netName);
    return found == all.end() ? Condition::termIdErr : describe(request, *found);
  }
  Terminal* const terminal = terminals.find(request.block().secondId());
  return terminal == nullptr ? Condition::termIdErr : describe(request, terminal->status());
}

// One of SET's options: a value behind its slot, or one of two keywords, known by their first letters.
struct Setting {
  Slot slot;
  char firstLetter;
  Cvda first;
  char secondLetter;
  Cvda second;

  // `ignore` when the option is absent; nothing when its value is neither of the two.
  [[nodiscard]] std::optional<Cvda> in(const Request& request) const {
    // A value behind the slot goes before the keyword letter. For kService, outService in the slot
    // is returned as it is, ati there gives nothing, and without a slot the letter 'O' gives
    // outService.
    if (passes(request, slot)) {
      const Cvda value = request.operand<Be<Cvda>>(slot);
      return value == first || value == second || value == Cvda::ignore ? std::optional(value) : std::nullopt;
    }
    const char letter = request.letterAt(static_cast<std::size_t>(slot));
    return letter == firstLetter ? first : letter == secondLetter ? second : Cvda::ignore;
  }
};

constexpr Setting kPurge{Slot::p0, 'P', Cvda::purge, 'F', Cvda::forcePurge};
constexpr Setting kService{Slot::p2, 'I', Cvda::inService, 'O', Cvda::outService};
constexpr Setting kAcquisition{Slot::p3, 'A', Cvda::acquired, 'R', Cvda::released};
constexpr Setting kStarts{Slot::p4, 'A', Cvda::ati, 'N', Cvda::noAti};

Response set(TerminalTable& terminals, const Request& request) {
  Terminal* const terminal = terminals.find(request.block().secondId());
  if (terminal == nullptr) return Condition::termIdErr;
  const auto purge = kPurge.in(request);
  const auto service = kService.in(request);
  const auto acquisition = kAcquisition.in(request);
  const auto starts = kStarts.in(request);
  // All four options are read before the first change, so a request with one bad value leaves the
  // terminal as it was.
  if (!purge || !service || !acquisition || !starts) return Condition::invReq;
  // Only an owner can bring a terminal into session.
  if (acquisition == Cvda::acquired && !terminal->status().acquired) return Condition::invReq;

  if (starts != Cvda::ignore) terminal->setAcceptsStarts(starts == Cvda::ati);
  if (service != Cvda::ignore) terminal->setInService(service == Cvda::inService);
  // The release comes before the purge. With a task running, it only notes that the terminal is to
  // end; the purge then cancels that task, and the terminal ends when it comes free instead of
  // starting more work.
  if (acquisition == Cvda::released) terminal->release(EndReason::released);
  // Both purge keywords cancel the running task in the same way.
  if (purge != Cvda::ignore) terminal->purgeTask();
  return {};
}

}  // namespace

// The handlers hold a reference to the table, which therefore has to outlive their use by the
// command table.
void serveStatusCommands(CommandTable& commands, TerminalTable& terminals) {
  commands.serve(Command::inquireTerminal,
                 [&terminals](Task& task, const Request& request) { return inquire(terminals, task, request); });
  commands.serve(Command::setTerminal, [&terminals](Task&, const Request& request) { return set(terminals, request); });
}

}  // namespace kova::monitor
