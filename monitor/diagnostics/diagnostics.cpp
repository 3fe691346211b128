/*
 * Keeps at most one watch for each watched terminal and attaches watchers to the tasks that run
 * there. A matching START enters a watch through switchOn and begin. When the monitor later offers
 * a task, offer looks up the task's terminal and hooks the task. The map is guarded by mutex_,
 * while anyWatched_ lets tasks pass without that lock when nothing is watched. Ended watches are
 * cleared when another begins or a task at a terminal is offered.
 */
#include "monitor/diagnostics/diagnostics.h"

#include "common/system_names.h"
#include "monitor/core/command_table.h"
#include "monitor/core/definitions.h"
#include "monitor/diagnostics/display_task.h"
#include "monitor/diagnostics/task_watch.h"
#include "monitor/terminal/terminal_control.h"

namespace kova::monitor {
namespace {

using watch::QueueCode;

// Only the task that waits on the terminal's queue asks to watch; any other START of CED1 is just a START.
bool isSwitchOn(Task& task, const Request& request) {
  // switchOn reads the operand as a Ced1StartData, so its exact length has to be checked here
  // first.
  if (request.block().firstId() != watch::kCarrierTransaction || request.length() != sizeof(watch::Ced1StartData)) {
    return false;
  }
  // The terminal's own entry, not the block's address of it, which the program can overwrite.
  const Dialogue* const dialogue = task.facility<Dialogue>();
  return dialogue != nullptr && watchStateOf(*dialogue->terminal().entry().get()).requestQueue;
}

bool runsWatchableProgram(Task& task) {
  if (task.start().body) return false;
  const auto transaction = task.monitor().definitions().transaction(task.tranId());
  return transaction && transaction->program != watch::kLinkProgram;
}

}  // namespace

Diagnostics::Diagnostics(Monitor& monitor)
    : monitor_(monitor), terminals_(monitor.find<TerminalControl>()->terminals()) {
  monitor.commands().serve(Command::start, isSwitchOn,
                           [this](Task& task, const Request& request) { return switchOn(task, request); });
  monitor.offerToWatch = [this](Task& task) {
    if (anyWatched_) offer(task);
  };
}

Response Diagnostics::switchOn(Task& task, const Request& request) {
  const auto& data = request.operand<watch::Ced1StartData>(Slot::p0);
  Terminal* const watched = terminals_.find(data.watched);
  const Result<os::QueueHandle> answers = os::Queue::open(watcherQueueName(task.termId()));
  if (data.watcher != task.termId() || watched == nullptr || !answers) return Condition::invReq;

  // Failures up to here answer the START itself. From here on even a refusal goes through the
  // queue, and the START ends normally. The dialogue is there because isSwitchOn has looked for
  // it.
  const QueueCode code = begin(task.facility<Dialogue>()->terminal(), *watched);
  answers->write({.request = static_cast<std::uint32_t>(code)});
  return {};
}

QueueCode Diagnostics::begin(Terminal& watcher, Terminal& watched) {
  const std::lock_guard lock(mutex_);
  // An ended watch of the same terminal has to go first, or it would cause a refusal below.
  forgetEnded();
  if (byWatched_.contains(&watched)) return QueueCode::refused;
  Result<os::Queue> requests = os::Queue::create(watchedQueueName(watched.status().termId()));
  if (!requests) return QueueCode::ended;

  byWatched_[&watched] = std::make_shared<Watching>(monitor_, watcher, watched, *std::move(requests));
  anyWatched_ = true;
  return QueueCode::started;
}

// Every task at a terminal clears away what has ended, so that CEDF finds the terminals' entries up to date.
void Diagnostics::offer(Task& task) {
  Dialogue* const dialogue = task.facility<Dialogue>();
  if (dialogue == nullptr || isDisplayTask(task)) return;
  std::unique_lock lock(mutex_);
  forgetEnded();
  const auto found = byWatched_.find(&dialogue->terminal());
  if (found == byWatched_.end()) return;
  // This share keeps the watching alive after the unlock, when another thread may erase the entry.
  const std::shared_ptr<Watching> watching = found->second;
  watching->markWatched();
  lock.unlock();

  // The screen is copied even for a task whose program is not watched.
  dialogue->keepCopyIn(watching->screen(dialogue->format()));
  if (runsWatchableProgram(task)) task.watcher = watchTask(task, watching);
}

// The caller holds mutex_. Whether an entry goes is asked again after end(), not decided by the
// first test.
void Diagnostics::forgetEnded() {
  std::erase_if(byWatched_, [](const auto& entry) {
    Watching& watching = *entry.second;
    if (!watching.isWanted() || watching.wasSwitchedOff()) watching.end();
    return !watching.isWanted();
  });
  anyWatched_ = !byWatched_.empty();
}

}  // namespace kova::monitor
