// WATCHLNK, the terminal's side of the diagnostic facility. Typed as CEDF it switches the facility on or off;
// started as CED1 it does one thing at the watching terminal for the monitor's diagnostic hook.
#include <utility>

#include "cmdtools/watchlnk/carrier.h"
#include "cmdtools/watchlnk/message_line.h"
#include "cmdtools/watchlnk/typed_line.h"
#include "common/global_area.h"
#include "common/service_request.h"
#include "common/system_names.h"
#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "common/trace.h"
#include "platform/base/text.h"
#include "terminal/stream/codes.h"

namespace kova::watch {
namespace {

using command::Task;
using Facility = EdfTerminalState::Facility;
using Pending = EdfTerminalState::Request;

constexpr MessageId kAlreadyOn = "QRN2001E";
constexpr MessageId kOnHere = "QRN2002I";
constexpr MessageId kOnForPartner = "QRN2003I";
constexpr MessageId kNotOn = "QRN2005E";
constexpr MessageId kOffHere = "QRN2006I";
constexpr MessageId kOffForPartner = "QRN2007I";
constexpr MessageId kLinkFailed = "QRN2008E";
constexpr MessageId kPartnerInUse = "QRN2009E";
constexpr MessageId kOtherPartner = "QRN2010E";
constexpr MessageId kBadOperands = "QRN2011E";
constexpr MessageId kUnknownPartner = "QRN2012E";
constexpr MessageId kSwitchingOn = "QRN2013I";
constexpr MessageId kTaskEnded = "QRN2014I";
constexpr MessageId kNoAnswer = "QRN2015E";

constexpr TraceId kQueueNotCreated = "99V01";
constexpr TraceId kSwitchOnEnds = "99V02";
constexpr TraceId kScreenCarried = "99V03";

constexpr char kDisplayCode = '\x91';
constexpr os::Milliseconds kPollInterval{500};
constexpr unsigned kMostPolls = 501;

class QueueLink {
 public:
  QueueLink(Task& task, TerminalEntry& own) : task_(task), own_(own), trace_(task.taskArea()), line_(task) {}

  void runTyped() {
    Name<20> typed = Name<20>::blank();
    task_.receive(typed, command::kAnyCondition);
    // On a formatted screen the address of the field comes first, and may look like a letter.
    const std::size_t start = typed[0] == stream::order::kSetBufferAddress ? 3 : 0;
    const auto request = parseTypedLine(upperCased(typed.view().substr(start)));
    if (!request) return line_.show(kBadOperands);
    if (!request->on) return switchOff(request->partner);

    const bool wasOff = state().facility == Facility::off;
    const Status status = switchOn(request->partner.value_or(own_.termId));
    trace_.point(trace_class::kModuleExit, kSwitchOnEnds, task_.globalArea().stopState.value(), status);
    if (wasOff && staysInTask()) serveWhileWatching();
  }

  // False when there was nothing to retrieve.
  bool runStarted(bool wait = false) {
    EdfEventRecord request{};
    const command::Delivery retrieved = task_.retrieve(request, wait, command::kAnyCondition);
    if (retrieved.ok() && retrieved.length == sizeof request) perform(request);
    return retrieved.ok();
  }

  void runPending() {
    switch (state().pending) {
      case Pending::refused: return refused();
      case Pending::started: return started();
      case Pending::end: return ended();
      case Pending::none: return;
    }
  }

 private:
  Status switchOn(Name<4> watched) {
    if (state().facility != Facility::off) {
      line_.show(kAlreadyOn);
      return Status::ok;
    }
    if (watched != own_.termId && !isFreeToWatch(watched)) return Status::ok;

    const Facility facility = watched == own_.termId ? Facility::watchingSelf : Facility::watchingPartner;
    change([&](EdfTerminalState& state) {
      state.facility = facility;
      state.step = EdfTerminalState::Step::finished;
    });
    const Result<os::Queue> answers = os::Queue::create(watcherQueueName(own_.termId));
    if (!answers) {
      trace_.point(trace_class::kModuleError, kQueueNotCreated, own_.termId, answers.status());
      change([](EdfTerminalState& state) { state.facility = Facility::off; });
      line_.show(kLinkFailed);
      return answers.status();
    }
    change([&](EdfTerminalState& state) {
      state.requestQueue = answers->handle();
      state.partner = watched;
    });
    const Status status = askHook(*answers, watched);
    change([](EdfTerminalState& state) { state.requestQueue = os::QueueHandle(0); });
    return status;
  }

  bool isFreeToWatch(Name<4> termId) {
    TerminalEntry* const partner = locateTerminal(task_.taskArea(), termId);
    if (partner == nullptr || (partner->kind != EntryKind::terminal && partner->kind != EntryKind::remoteTerminal)) {
      line_.show(kUnknownPartner, termId.view());
      return false;
    }
    if (watchStateOf(*partner).facility == Facility::off) return true;
    change([&](EdfTerminalState& state) { state.partner = termId; });
    refused();
    return false;
  }

  Status askHook(os::QueueHandle answers, Name<4> watched) {
    const Name<8> requestId(own_.termId);
    const Ced1StartData data{own_.termId, {}, watched};
    if (task_.start(kCarrierTransaction, {.data = data, .requestId = requestId}, command::kAnyCondition) !=
        Condition::normal) {
      switchOffHere();
      line_.show(kLinkFailed);
      return Status::ok;
    }
    line_.show(kSwitchingOn);

    Result<os::QueueElement> answer = Status::timeout;
    const auto isWaiting = [&] { return answer.status() == Status::timeout && !task_.globalArea().isStopping(); };
    for (unsigned poll = 0; poll < kMostPolls && isWaiting(); ++poll) answer = answers.read(kPollInterval);
    if (isWaiting()) {
      switchOffHere();
      task_.cancel(kCarrierTransaction, requestId, command::kAnyCondition);
      line_.show(kNoAnswer);
      return answer.status();
    }
    switch (answer ? QueueCode{answer->request} : QueueCode::ended) {
      case QueueCode::started: started(); break;
      case QueueCode::refused: refused(); break;
      default: ended();
    }
    return answer.status();
  }

  void switchOff(std::optional<Name<4>> partner) {
    const EdfTerminalState now = state();
    if (now.facility == Facility::off || (!partner && now.facility == Facility::watchingPartner)) {
      return line_.show(kNotOn);
    }
    if (partner && *partner != now.partner) return line_.show(kOtherPartner);
    if (const auto queue = os::Queue::open(watchedQueueName(now.partner))) {
      queue->write({.request = static_cast<std::uint32_t>(QueueCode::switchOff)});
    }
    ended();
  }

  void perform(const EdfEventRecord& request) {
    switch (request.operation) {
      case Operation::ended: return note(Pending::end);
      case Operation::started: return note(Pending::started);
      case Operation::refused: return note(Pending::refused);
      case Operation::failed: return line_.show(kLinkFailed);
      case Operation::send:
      case Operation::sendUserScreen: {
        const Status status = carry(task_, request);
        return trace_.point(trace_class::kModuleEvent, kScreenCarried, own_.termId, status);
      }
      case Operation::receive:
        carry(task_, request);
        if (task_.globalArea().isStopping()) switchOffHere();
        return;
      case Operation::taskEnded:
        finishStep();
        line_.show(kTaskEnded);
        if (staysInTask()) forceOut();
        return;
      default: return;
    }
  }

  void note(Pending pending) {
    change([&](EdfTerminalState& state) { state.pending = pending; });
    runPending();
  }

  // The partner is forgotten, or a later switch-off could end the watching of whoever has it.
  void refused() {
    EdfTerminalState before{};
    change([&](EdfTerminalState& state) {
      before = state;
      state = EdfTerminalState::switchedOff();
      state.pending = Pending::refused;
    });
    line_.show(kPartnerInUse, before.partner.view());
  }

  void started() {
    finishStep();
    report(state().partner, kOnHere, kOnForPartner);
  }

  void ended() {
    EdfTerminalState before{};
    change([&](EdfTerminalState& state) { before = std::exchange(state, EdfTerminalState::switchedOff()); });
    if (before.facility != Facility::closing) report(before.partner, kOffHere, kOffForPartner);
  }

  void report(Name<4> partner, MessageId here, MessageId forPartner) {
    if (partner.empty() || partner == own_.termId) return line_.show(here);
    line_.show(forPartner, partner.view());
  }

  // The monitor reads and changes these fields from the watched tasks' threads.
  [[nodiscard]] EdfTerminalState state() const { return watchStateOf(own_); }
  void change(std::invocable<EdfTerminalState&> auto apply) { changeWatchState(own_, apply); }

  void finishStep() {
    change([](EdfTerminalState& state) { state.step = EdfTerminalState::Step::finished; });
  }
  void switchOffHere() { setWatchState(own_, EdfTerminalState::switchedOff()); }

  // No transaction can be started at a terminal of another system, so this task stays to take the requests.
  [[nodiscard]] bool staysInTask() const {
    return own_.kind == EntryKind::remoteTerminal && state().facility == Facility::watchingPartner;
  }

  void serveWhileWatching() {
    forceOut();
    while (state().facility != Facility::off && runStarted(true)) {
    }
  }

  // Reading the buffer makes the last screen leave for the terminal without waiting for a key.
  void forceOut() {
    Byte ignored = 0;
    task_.receiveBuffer(ignored, command::kAnyCondition);
  }

  Task& task_;
  TerminalEntry& own_;
  Tracer trace_;
  MessageLine line_;
};

void run(Task& task) {
  QrnTaskArea& taskArea = task.taskArea();
  Name<2> terminalCode{};
  task.assign(AssignItem::termCode, terminalCode, command::kAnyCondition);
  TerminalEntry* const own = terminalCode[0] == kDisplayCode ? locateTerminal(taskArea, task.terminalId()) : nullptr;
  if (own == nullptr) return;

  const auto startCode = task.assign<Name<2>>(AssignItem::startCode);
  QueueLink link(task, *own);
  if (startCode == "TD") link.runTyped();
  if (startCode == "SD" || startCode == "S") link.runStarted();
  if (startCode == "K") link.runPending();
}

}  // namespace
}  // namespace kova::watch

extern "C" std::int32_t WATCHLNK(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, kova::watch::run);
}
