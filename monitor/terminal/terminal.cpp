/*
 * Decides what a terminal runs next and carries its state from one task to the next. An owner
 * arrives through acquire; input through accept and starts through offerStarts then lead to
 * advance, which picks the work and hands it to run. The task reports back through taskBegins,
 * taskEnds and comeFree, in that order, and the last of these ends the terminal or calls advance
 * again. One mutex guards the state, and busy_ keeps a second task from starting before comeFree.
 */
#include "monitor/terminal/terminal.h"

#include "monitor/core/definitions.h"
#include "monitor/core/dispatcher.h"
#include "monitor/core/monitor.h"
#include "monitor/core/starts.h"
#include "monitor/terminal/dialogue.h"

namespace kova::monitor {
namespace {

// How a program deletes its pseudo-terminal. No pseudo-conversation may swallow it.
constexpr std::string_view kLogOff = "CESF LOGOFF";

// For the task of a vanished owner to end, when somebody else asks for the terminal.
constexpr std::chrono::seconds kCleanUpTime{3};

constexpr MessageId kUnknownTransaction = "QRN9001E";
constexpr MessageId kRemoteTransaction = "QRN9003E";

// A task that runs no program, so that the owner hears of an end whatever came of the input.
TaskStart emptyTask() {
  return {.tranId = "", .body = [](Task&) {}};
}

// Names the partner of a transaction that is defined to run there; it may have been deleted meanwhile.
MessageRequest refusalNotice(Monitor& monitor, Name<4> tranId, StartResult result) {
  if (result == StartResult::remoteTransaction) {
    if (const auto transaction = monitor.definitions().transaction(tranId); transaction && !transaction->sysId.empty())
      return messageRequest(kRemoteTransaction, tranId.text(), transaction->sysId.text());
  }
  return messageRequest(kUnknownTransaction, tranId.text());
}

TaskStart refusalOf(Name<4> tranId, const MessageRequest& notice) {
  // The notice is captured by value because the body runs after this function has returned.
  return {.tranId = tranId, .body = [notice](Task& task) { task.facility<Dialogue>()->leaveNotice(notice); }};
}

}  // namespace

Terminal::Terminal(Monitor& monitor, const resdefs::TerminalDefinition& definition) : monitor_(monitor) {
  entry_.kind = EntryKind::terminal;
  entry_.service = ServiceState::inService;
  // The definition comes first: dropOwner takes the setting for starts from definition_.
  describe(definition);
  dropOwner();
}

void Terminal::describe(const resdefs::TerminalDefinition& definition) {
  definition_ = definition;
  const TerminalStatus described{definition};
  entry_.termId = described.termId();
  entry_.netName = described.netName();
  entry_.type = definition.type;
  entry_.codePage = definition.codePage;
  entry_.group = definition.key.group;
  entry_.origin = definition.key.group.empty() ? TerminalOrigin::modelled : TerminalOrigin::defined;
  entry_.initialTransaction =
      definition.initialTransaction.isOn() ? InitialTransaction::wanted : InitialTransaction::none;
}

// Puts back the state of a terminal without an owner and wakes an acquire that waits for it. The
// service state and busy_ stay as they are, so a terminal that was set out of service remains so
// for the next owner.
void Terminal::dropOwner() {
  link_.reset();
  ending_.reset();
  waitingInput_.reset();
  next_.reset();
  user_ = {};
  showsNotice_ = false;
  farewell_.clear();
  entry_.link = nullptr;
  entry_.acquisition = AcquireState::released;
  entry_.acceptsStarts = definition_.acceptsStarts != resdefs::YesNo::no;
  setWatchState(entry_, EdfTerminalState::switchedOff());
  ownerDropped_.notify_all();
}

TerminalStatus Terminal::status() {
  const std::lock_guard lock(mutex_);
  // Asking for the status may itself free the terminal, so that a vanished owner is not reported
  // as present. The mutex is not recursive: code that holds it must not call this.
  dropOwnerIfGone();
  return {.definition = definition_,
          .acquired = link_ != nullptr,
          .isPseudoTerminal = link_ && link_->isPseudoTerminal(),
          .inService = entry_.service == ServiceState::inService,
          .acceptsStarts = entry_.acceptsStarts != 0,
          .transaction = task_ != nullptr ? task_->tranId() : Name<4>::blank(),
          .nextTransaction = next_ ? next_->tranId : Name<4>::blank()};
}

void Terminal::redefine(const resdefs::TerminalDefinition& definition) {
  const std::lock_guard lock(mutex_);
  // While there is an owner the definition stays, since the owner was told its rows and columns at
  // installation.
  if (!link_) describe(definition);
}

InstallResult Terminal::acquire(const resdefs::TerminalDefinition& definition, std::shared_ptr<Link> link) {
  std::unique_lock lock(mutex_);
  dropOwnerIfGone();
  // Returns at once if the terminal is free or its owner is alive. Only a vanished owner whose
  // task is still ending makes the caller wait, for at most kCleanUpTime.
  ownerDropped_.wait_for(lock, kCleanUpTime, [this] { return !link_ || !link_->ownerIsGone(); });
  if (link_) return InstallResult::inUse;
  if (entry_.service != ServiceState::inService) return InstallResult::outOfService;
  if (monitor_.stopping().stop_requested()) return InstallResult::stopping;

  describe(definition);
  // Called after describe, so that the setting for starts follows the new definition and not the
  // previous one.
  dropOwner();
  link_ = std::move(link);
  entry_.link = link_->address();
  entry_.acquisition = AcquireState::acquired;
  // A start that is already due runs now, without waiting for a key.
  advance();
  return InstallResult::installed;
}

void Terminal::release(EndReason reason) {
  std::unique_lock lock(mutex_);
  if (!link_) return;
  // The first reason stands: after a release with EndReason::released, a later one with
  // monitorStopped changes nothing. Once a reason is set, accept refuses input.
  ending_ = ending_.value_or(reason);
  // While a task is busy the reason just waits in ending_, and comeFree picks it up.
  if (!busy_) end(lock);
}

// Needs ending_ and link_ to be set, and returns with the mutex released. Both values are copied
// first because dropOwner clears them; the owner is told without the lock, so that waiting for it
// does not hold up other callers.
void Terminal::end(std::unique_lock<std::mutex>& lock) {
  const EndReason reason = *ending_;
  const std::shared_ptr<Link> link = link_;
  dropOwner();
  lock.unlock();
  link->announceEnd(reason);
}

void Terminal::checkOwner() {
  const std::lock_guard lock(mutex_);
  dropOwnerIfGone();
}

void Terminal::dropOwnerIfGone() {
  if (!link_ || !link_->ownerIsGone()) return;
  // With a task still busy the link is kept. The task is cancelled, and the advance in comeFree
  // comes back here to drop the owner.
  if (!busy_) dropOwner();
  if (task_ != nullptr) task_->cancel(kAbendTerminalLost);
}

bool Terminal::accept(Input input) {
  const std::lock_guard lock(mutex_);
  // There is room for one waiting input. A second key is refused until the first has been taken.
  if (!link_ || ending_ || waitingInput_) return false;
  waitingInput_ = std::move(input);
  advance();
  return true;
}

void Terminal::offerStarts() {
  const std::lock_guard lock(mutex_);
  advance();
}

void Terminal::setInService(bool inService) {
  {
    // The lock ends with this block because release takes the same mutex; holding it across that
    // call would deadlock.
    const std::lock_guard lock(mutex_);
    entry_.service = inService ? ServiceState::inService : ServiceState::outOfService;
  }
  if (!inService) release(EndReason::released);
}

void Terminal::setAcceptsStarts(bool accepts) {
  const std::lock_guard lock(mutex_);
  entry_.acceptsStarts = accepts;
  advance();
}

void Terminal::reserveForStarts(bool reserved) {
  const std::lock_guard lock(mutex_);
  reservedForStarts_ = reserved;
  advance();
}

void Terminal::purgeTask() {
  const std::lock_guard lock(mutex_);
  if (task_ != nullptr) task_->cancel();
}

void Terminal::advance() {
  dropOwnerIfGone();
  if (busy_ || !link_) return;
  // A reserved terminal runs starts only. A waiting key stays where it is until a start is due and
  // is then handed to it as its input; it does not choose a transaction itself.
  if (reservedForStarts_) {
    if (auto start = monitor_.starts().takeDue(entry_.termId)) run(std::move(*start), std::exchange(waitingInput_, {}));
  } else if (std::optional<Input> input = std::exchange(waitingInput_, std::nullopt)) {
    TaskStart start = startFor(*input);
    start.startCode = kStartedByTerminal;
    run(std::move(start), std::move(input));
  } else if (entry_.acceptsStarts != 0) {
    if (auto start = monitor_.starts().takeDue(entry_.termId)) run(std::move(*start), std::nullopt);
  }
}

TaskStart Terminal::startFor(Input& input) {
  // What is typed above a notice, or below a farewell, is meant as typed on a clear screen.
  if (const auto fields = fieldsOf(input.data); showsNotice_ && !fields.empty())
    input.data = std::string(fields.front().text);
  if (input.aid == Aid::clear) farewell_.clear();
  // If the farewell is "BYE " and the input arrives as "BYE ABCD", "ABCD" is left as what was
  // typed.
  if (input.data.starts_with(farewell_)) input.data.erase(0, farewell_.size());

  // Unless this is a log-off, the next transaction of a pseudo-conversation goes first, then the
  // permanent transaction, and then the code that was typed.
  if (!input.data.starts_with(kLogOff)) {
    if (next_) return {.tranId = next_->tranId, .commarea = std::move(next_->commarea)};
    if (!definition_.permanentTransaction.empty()) return {.tranId = definition_.permanentTransaction};
  }
  const Name<4> typed = transactionCodeIn(input.data);
  if (typed.empty()) return emptyTask();
  // On a terminal with upper-case translation "abcd" becomes "ABCD". Without it "abcd" is kept if
  // the dispatcher would start it, and otherwise "ABCD" is tried.
  const bool asTyped = typed == typed.upperCased() ||
                       (!definition_.upperCase.isOn() && monitor_.dispatcher().check(typed) == StartResult::started);
  return {.tranId = asTyped ? typed : typed.upperCased()};
}

void Terminal::run(TaskStart start, std::optional<Input> input) {
  // One dialogue serves both attempts below, so a refusal task has the same link and input as the
  // task it replaces.
  const auto dialogue = std::make_shared<Dialogue>(*this, link_, definition_, std::move(input));
  const auto dispatch = [&](TaskStart wanted) {
    wanted.facility = dialogue;
    return monitor_.dispatcher().start(std::move(wanted));
  };
  // Copied before start is moved away, for the refusal may still need it.
  const Name<4> tranId = start.tranId;
  StartResult result = dispatch(std::move(start));
  // A refused start is replaced by a task that leaves the notice, so the user sees why nothing
  // ran. When the monitor is stopping, that would be refused as well.
  if (result != StartResult::started && result != StartResult::stopping)
    result = dispatch(refusalOf(tranId, refusalNotice(monitor_, tranId, result)));
  // taskBegins needs the mutex that is held here, so the new task cannot get past it before busy_
  // is set.
  busy_ = result == StartResult::started;
}

void Terminal::taskBegins(Task& task) {
  const std::lock_guard lock(mutex_);
  task_ = &task;
  // The user goes from task to task through user_: taskEnds stores what the task leaves, and
  // dropOwner forgets it.
  task.user = user_;
}

void Terminal::taskEnds(Task& task, bool startedByInput, Screen screen, std::string farewell) {
  const std::lock_guard lock(mutex_);
  task_ = nullptr;
  user_ = task.user;
  if (screen != Screen::untouched) {
    showsNotice_ = screen == Screen::notice;
    farewell_ = std::move(farewell);
  }
  // A started task that keeps off the screen does not disturb the pseudo-conversation on it.
  if (startedByInput || screen != Screen::untouched || task.next) next_ = std::move(task.next);
}

void Terminal::comeFree() {
  std::unique_lock lock(mutex_);
  // Cleared before anything else, since advance starts nothing while busy_ is set.
  busy_ = false;
  if (ending_) return end(lock);
  advance();
}

}  // namespace kova::monitor
