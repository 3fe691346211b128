/*
 * Carries a task from attaching its facility to detaching it: run() executes the start's body or
 * the transaction's program, turns exceptions into abends, commits or rolls back, and then
 * destroys the states. abend() just records the cause, while finishAbend() undoes the work and
 * reports, so it must follow once no exit can recover. Commit, rollback and the end of a unit each
 * pass through states_ in order of creation.
 */
#include "monitor/core/task.h"

#include <fmt/core.h>

#include "monitor/core/calendar.h"
#include "monitor/core/definitions.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"
#include "monitor/core/scheduler.h"

namespace kova::monitor {
namespace {

constexpr TraceId kTaskBegins = "00T01";
constexpr TraceId kTaskEnds = "00T02";
constexpr TraceId kTaskAbends = "00T03";

constexpr Name<4> kAbendNoTransaction = "AEI1";

thread_local Task* currentTask = nullptr;

}  // namespace

Task::Task(Monitor& monitor, std::uint32_t number, TaskStart start, TaskStorage& storage)
    : user(start.user),
      monitor_(monitor),
      number_(number),
      start_(std::move(start)),
      tranId_(start_.tranId),
      area_(monitor.prototypeArea()),
      trace_(area_),
      blockLoan_(bytesOf(block_)),
      areaLoan_(bytesOf(area_)),
      levels_(*this, storage.levels),
      cancellation_(storage.cancellation) {
  // The block and the area refer to each other by lent addresses, so both must be declared ahead
  // of their loans.
  area_.currentTask = blockAddress();
  block_.taskArea = areaLoan_.address<QrnTaskArea>();
  block_.entry = monitor.commandEntry();
  block_.eibTrnId = start_.tranId;
  block_.eibTaskN = Packed<4>(number);
  block_.eibAid = Aid::none;
  stampTime(block_, os::dateTime());
}

Task::~Task() = default;

Task* Task::current() { return currentTask; }

void Task::run() {
  // The previous task is put back at the end, so a run nested on the same thread leaves current()
  // correct for the outer one.
  Task* const outer = std::exchange(currentTask, this);
  if (start_.facility) start_.facility->attach(*this);
  termId_ = block_.eibTrmId;
  trace_.point(trace_class::kModuleEntry, kTaskBegins, tranId(), termId());
  if (monitor_.offerToWatch) monitor_.offerToWatch(*this);

  try {
    runTransaction();
  } catch (Abend& cause) {
    abend(std::move(cause));
    finishAbend();
  } catch (const std::exception& failure) {
    abend({kAbendProgramFault, failure.what()});
    finishAbend();
  }
  if (abending_ || isCancelled()) {
    // After an abend finishAbend() has already rolled back, so a state must bear rollBack() twice
    // in a row.
    rollBack();
  } else if (!commit()) {
    abend({kAbendCommitFailed, "its changes could not be committed"});
    finishAbend();
  }
  if (watcher) std::exchange(watcher, nullptr)->taskEnds();
  // Later states may rely on earlier ones.
  while (!states_.empty()) states_.pop_back();

  trace_.point(trace_class::kModuleExit, kTaskEnds, tranId(), abendCode().value_or(Name<4>::blank()));
  if (start_.facility) start_.facility->detach(*this);
  currentTask = outer;
}

void Task::runTransaction() {
  if (start_.body) return start_.body(*this);

  const auto transaction = monitor_.definitions().transaction(tranId());
  if (!transaction) throw Abend{kAbendNoTransaction, "the transaction is not defined"};
  // admit() gives false just for a cancelled task, so this throws and the program is not run.
  if (!enterClass(*transaction)) throwIfCancelled();
  runProgram(transaction->program, start_.commarea);
}

std::optional<Name<4>> Task::runProgram(Name<8> name, Bytes commarea) {
  // Forgets the abend of an earlier program, so that a body can go on to run another.
  abending_ = false;
  if (const Program* const program = monitor_.programs().find(name)) {
    levels_.push(*program, commarea);
    levels_.runTop();
    levels_.pop();
  } else {
    abend({kAbendNoProgram, fmt::format("program {} is not available", name.text())});
  }
  // Applies even if an exit has recovered from the abend. If one is still under way, abend()
  // ignores this and the first code stays.
  if (isCancelled()) abend({cancelCode_, {}});
  if (abending_) finishAbend();
  return abendCode();
}

bool Task::becomeTransaction(Name<4> tranId) {
  tranId_ = block_.eibTrnId = tranId;
  const auto transaction = monitor_.definitions().transaction(tranId);
  // An undefined transaction counts as success here and leaves priority and class as they were.
  return !transaction || enterClass(*transaction);
}

bool Task::enterClass(const TransactionEntry& transaction) {
  priority = transaction.priority;
  // A task that already holds a place keeps it and is let in at once, even if the new transaction
  // belongs to another class.
  return monitor_.scheduler().admit(*this, transaction.classIndex);
}

Condition Task::signOn(std::string_view userId, std::string_view password) {
  return checkSignOn(monitor_.definitions(), userId, password, user);
}

bool Task::commit() {
  for (const auto& state : states_) {
    if (!state->commit()) {
      // If the second of three states fails, the first has committed and the third was not asked,
      // yet all three get rollBack().
      rollBack();
      return false;
    }
  }
  endUnit(true);
  return true;
}

void Task::rollBack() {
  for (const auto& state : states_) state->rollBack();
  endUnit(false);
}

void Task::endUnit(bool committed) {
  for (const auto& state : states_) state->unitEnded(committed);
}

void Task::abend(Abend cause) {
  // The first cause wins: a failure during an abend must not replace the code that is reported.
  if (abending_) return;
  abending_ = true;
  abend_ = std::move(cause);
  lastAbendCode = abend_.code;
  // Noted now, because the levels may be gone when finishAbend() writes its line. Outside any
  // program it is blank and left out there.
  abendProgram_ = levels_.depth() == 0 ? Name<8>::blank() : levels_.top().program->name;
  trace_.point(trace_class::kModuleError, kTaskAbends, abend_.code);
}

std::optional<Name<4>> Task::abendCode() const { return abending_ ? std::optional(abend_.code) : std::nullopt; }

void Task::finishAbend() {
  // An abended task must not pass on the follow-up transaction that its program had asked for.
  next.reset();
  rollBack();
  if (start_.tellOfAbend && start_.tellOfAbend(abend_)) return;
  std::string line = fmt::format("Transaction {} (task {}) abended {}", tranId().text(), number_, abend_.code.text());
  if (!abendProgram_.empty()) line += fmt::format(" in program {}", abendProgram_.text());
  if (!termId().empty()) line += fmt::format(" at terminal {}", termId().text());
  if (!abend_.reason.empty()) line += fmt::format(": {}", abend_.reason);
  logLine(line);
}

void Task::cancel(Name<4> code) {
  if (isCancelled()) return;
  // Stored before the stop is requested, so that whoever sees the request finds the right code.
  cancelCode_ = code;
  cancellation_.request_stop();
}

void Task::throwIfCancelled() const {
  if (isCancelled()) throw Abend{cancelCode_, "the task was cancelled"};
}

std::stop_callback<std::function<void()>> Task::idle() {
  // If the monitor is already stopping, the callback runs at once on this thread, and the task is
  // cancelled before its wait begins.
  return std::stop_callback<std::function<void()>>(monitor_.stopping(), [this] { cancel(); });
}

}  // namespace kova::monitor
