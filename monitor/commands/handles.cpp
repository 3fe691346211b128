// HANDLE, IGNORE (a HANDLE with label 0), PUSH and POP.
#include "monitor/commands/families.h"

namespace kova::monitor {
namespace {

// Changes the condition labels and the abend exit of the program level on top of the task's
// levels. HANDLE edits the current set, PUSH puts it on a stack in the same level, and POP brings
// the latest one back. Since the sets belong to a level, a linked program does not touch those of
// its caller.
constexpr Option kAbend{6, 'A'};
constexpr Option kLabel{9, 'L'};
constexpr Option kProgram{9, 'P'};
constexpr Option kReset{9, 'R'};

// The limit holds for each level: with 256 sets stored, the next PUSH gets invReq.
constexpr std::size_t kMaxPushed = 256;

Response handleAbend(Task& task, const Request& request) {
  HandleLabels::AbendExit& exit = task.levels().top().labels.abendExit;
  if (request.has(kLabel)) {
    const std::uint16_t label = HandlePair::in(request.address(Slot::p4)).label;
    // Replaces the whole exit, so a program named earlier is forgotten. Label 0 leaves nothing
    // that a later RESET could arm.
    exit = {.label = label, .armed = label != 0};
  } else if (request.has(kProgram)) {
    if (task.monitor().programs().find(request.name()) == nullptr) return Condition::pgmIdErr;
    exit = {.program = request.name(), .armed = true};
  } else {
    // Without RESET this disarms the exit but keeps its label or program, so that RESET can arm it
    // again. RESET with neither of them stays disarmed.
    exit.armed = request.has(kReset) && (exit.label != 0 || !exit.program.empty());
  }
  return {};
}

Response handle(Task& task, const Request& request) {
  if (request.has(kAbend)) return handleAbend(task, request);

  const std::size_t count = request.block().bigEndianCount();
  if (count == 0 || count > kOperandSlots) return Condition::invReq;
  for (std::size_t index = 0; index < count; ++index) {
    const HandlePair pair = HandlePair::in(request.block().slot(index));
    if (!task.levels().top().labels.set(pair.number, pair.label)) return Condition::invReq;
  }
  return {};
}

// The abend exit stays in force: a program that pushes its labels still wants to tidy up after an abend.
Response push(Task& task, const Request& /*request*/) {
  LinkLevel& level = task.levels().top();
  if (level.pushed.size() == kMaxPushed) return Condition::invReq;
  // The exchange leaves an empty set behind, so the abend exit has to be copied back from the
  // stored one.
  level.pushed.push_back(std::exchange(level.labels, {}));
  level.labels.abendExit = level.pushed.back().abendExit;
  return {};
}

Response pop(Task& task, const Request& /*request*/) {
  LinkLevel& level = task.levels().top();
  if (level.pushed.empty()) return Condition::invReq;
  // This restores the abend exit too, so one that was set since the PUSH is lost.
  level.labels = level.pushed.back();
  level.pushed.pop_back();
  return {};
}

}  // namespace

void serveHandles(Monitor& monitor) {
  monitor.commands().serve(Command::handle, handle);
  monitor.commands().serve(Command::push, push);
  monitor.commands().serve(Command::pop, pop);
}

}  // namespace kova::monitor
