// The entries that start a transaction, reply to it and hand out its events.

#include "client/extapi16/epi/monitor_calls.h"
#include "common/command_block.h"
#include "terminal/stream/codes.h"

namespace kova::epi {
namespace {

// deliver() turns one into the other with std::bit_cast, which needs equal sizes. The fields must
// also lie in the same places, which this does not check.
static_assert(sizeof(EpiEvent) == sizeof(TermEvent));

// Empty unless it is a well-formed beginning of a 3270 input stream.
ConstBytes inputStream(const void* data, std::uint16_t length) {
  // Must come first, since front() may not be called on an empty span.
  if (data == nullptr || length == 0) return {};
  const ConstBytes input(static_cast<const Byte*>(data), length);
  const auto key = static_cast<Aid>(input.front());
  const bool standsAlone = key == Aid::clear || key == Aid::pa1 || key == Aid::pa2 || key == Aid::pa3;
  // The clear and PA keys may come as a single byte; any other key needs the whole header. One
  // byte holding Aid::clear is accepted, while one byte with another key gives an empty result,
  // which the callers report as EPI_NO_DATA.
  return length >= stream::kReplyHeaderSize || standsAlone ? input : ConstBytes{};
}

// A task may take as long as it likes over the reply, but one that has ended never will take it.
Failure sendReply(Call& call, ConstBytes input) {
  const Terminal& terminal = call.terminal();
  if (const Failure failure = checkMonitor(call.session())) return failure;
  // The limit is the length that came with the converse event. With a limit of 100, 101 bytes are
  // refused and the failure carries 100 as its value.
  if (input.size() > terminal.replyLimit) return {EPI_CAUSE_REPLY_TOO_LONG, terminal.replyLimit};
  // A reference of its own keeps the block in being while the lock is released; the terminal's
  // pointer becomes null if the terminal ends meanwhile.
  const auto block = terminal.block;
  if (!block) return systemFailure(Status::invalidHandle);
  // The monitor is given the address of this copy, so it has to live until the last wait below is
  // over.
  const auto data = sharedCopyOf(input);
  if (!data) return systemFailure(data.status());

  const os::ProcessId monitor = monitorProcess(terminal.monitorCookie);
  // Waiting without the lock lets other calls go on, and lets the end of the task be recorded.
  Status status = call.unlocked([&] {
    const Status offered = block->offerReply(*data, input.size());
    return offered == Status::ok ? block->waitUntilReplyTaken(kWatchInterval, monitor) : offered;
  });
  // After each timeout taskReads is read again under the lock. While it is true, another interval
  // is waited. Once it is false, one last look without waiting catches a reply that was taken just
  // before the task ended; if that times out too, the loop ends and the timeout is reported.
  for (bool taskReads = true; status == Status::timeout && taskReads;) {
    taskReads = terminal.taskReads;
    const os::Milliseconds limit = taskReads ? kWatchInterval : os::kNoWait;
    status = call.unlocked([&] { return block->waitUntilReplyTaken(limit, monitor); });
  }
  return status == Status::ok ? Failure{} : systemFailure(status);
}

// The events that a call for one terminal, or for any, may take.
class Wanted {
 public:
  Wanted(Session& session, std::int16_t index) : session_(session), index_(index) {}

  [[nodiscard]] bool isQueued() const { return oldest() != session_.events.end(); }

  // False once the terminal has gone, or the last of them.
  [[nodiscard]] bool mayCome() const {
    if (index_ != EPI_ANY_TERMINAL) return findTerminal(session_, index_) != nullptr;
    // A terminal still being added does not count, since its installation may yet fail and then no
    // event would end the wait.
    return std::ranges::any_of(session_.terminals, [](const auto& terminal) {
      return terminal && terminal->stage != Terminal::Stage::beingAdded;
    });
  }

  QueuedEvent take() {
    // isQueued() must be true here, because the place found is used without a check.
    const auto place = oldest();
    QueuedEvent event = std::move(*place);
    session_.events.erase(place);
    return event;
  }

 private:
  [[nodiscard]] std::deque<QueuedEvent>::iterator oldest() const {
    // Searches from the front, so each terminal's events come out in the order they arrived. If
    // the queue holds events for terminals 1, 2, 1, 2, index 2 finds the second entry.
    return std::ranges::find_if(session_.events, [this](const QueuedEvent& event) {
      return index_ == EPI_ANY_TERMINAL || event.header.terminalIndex == index_;
    });
  }

  Session& session_;
  std::int16_t index_;
};

// Whether all of the data fitted.
bool deliver(const QueuedEvent& queued, EpiEvent& event, Bytes buffer) {
  const TermEvent& header = queued.header;
  if (header.kind != TermEventKind::send && header.kind != TermEventKind::converse) {
    event = std::bit_cast<EpiEvent>(header);
    return true;
  }
  // copyEvent() collects data for send events alone, so a converse has none queued. For a
  // read-buffer command the command byte itself is delivered; any other converse gives a Size of
  // 0.
  const bool readsBuffer =
      header.kind == TermEventKind::converse && TerminalCommand{header.command} == TerminalCommand::readBuffer;
  const ConstBytes data = readsBuffer ? bytesOf(header.command) : ConstBytes(queued.data);
  // Size tells how much was copied, and the caller's Data pointer is kept. A buffer of 10 bytes
  // for 25 bytes of data gives Size 10 and a result of false.
  event = {.Index = static_cast<std::int16_t>(header.terminalIndex),
           .Kind = static_cast<std::uint16_t>(header.kind.value()),
           .Value = 0,
           .Detail = {},
           .Data = event.Data,
           .Size = static_cast<std::uint16_t>(copyBytes(buffer, data))};
  return event.Size == data.size();
}

// The application now knows of the event, so its terminal moves on.
void noteTaken(Session& session, const TermEvent& event) {
  // A reference to the slot itself, so that setting it to null below frees the index.
  auto& terminal = session.terminals[event.terminalIndex];
  switch (event.kind) {
    case TermEventKind::converse:
      terminal->replyExpected = true;
      terminal->replyLimit = event.length;
      break;
    case TermEventKind::taskStarted: terminal->transaction = Terminal::Transaction::running; break;
    case TermEventKind::taskEnded:
      terminal->transaction = Terminal::Transaction::none;
      terminal->replyExpected = false;
      break;
    case TermEventKind::terminalEnded:
      terminal = nullptr;
      // Wakes calls that wait for this terminal or for any, so that they test mayCome() again and
      // do not wait for events that cannot come.
      session.eventsChanged.notify_all();
      break;
    case TermEventKind::send: break;
  }
}

}  // namespace

extern "C" EpiResult _KOVA_EpiStartTran(std::int16_t index, const void* /*ignored*/, const void* data,
                                        std::uint16_t length) {
  Call call(index);
  if (call.refusal() != EPI_OK) return call.refusal();
  const ConstBytes input = inputStream(data, length);
  if (input.empty()) return EPI_NO_DATA;
  switch (call.terminal().transaction) {
    case Terminal::Transaction::requested: return EPI_START_PENDING;
    case Terminal::Transaction::running: return EPI_TRANSACTION_RUNNING;
    case Terminal::Transaction::none: break;
  }
  return startTransaction(call, input);
}

extern "C" EpiResult _KOVA_EpiReply(std::int16_t index, const void* data, std::uint16_t length) {
  Call call(index);
  if (call.refusal() != EPI_OK) return call.refusal();
  const ConstBytes input = inputStream(data, length);
  if (input.empty()) return EPI_NO_DATA;
  Terminal& terminal = call.terminal();
  // The permission is used up before sendReply() releases the lock, so a second reply made
  // meanwhile is refused.
  if (!std::exchange(terminal.replyExpected, false)) return EPI_NO_REPLY_EXPECTED;

  const Failure failure = sendReply(call, input);
  if (!failure) return EPI_OK;
  // A failed reply may be tried again, unless the end of the task was taken in the meantime.
  terminal.replyExpected = terminal.transaction != Terminal::Transaction::none;
  return call.fail(failure);
}

extern "C" EpiResult _KOVA_EpiGetEvent(std::int16_t index, std::uint16_t wait, EpiEvent* event) {
  // A terminal being deleted is accepted as well: its remaining events, terminalEnded among them,
  // still have to be collected to free the slot.
  Call call = index == EPI_ANY_TERMINAL ? Call() : Call(index, Call::Accepts::addedOrBeingDeleted);
  if (call.refusal() != EPI_OK) return call.refusal();
  Session& session = call.session();
  Wanted wanted(session, index);
  if (!wanted.mayCome()) return EPI_BAD_INDEX;
  if (event == nullptr) return call.fail({EPI_CAUSE_NULL_POINTER});
  // Asked for on every call, because it is not yet known whether the next event will carry data.
  const auto buffer = Far<>(event->Data).resolve(event->Size);
  if (!buffer || buffer->empty()) return call.fail({EPI_CAUSE_NO_BUFFER});
  if (wait != EPI_WAIT && wait != EPI_NO_WAIT) return EPI_BAD_WAIT;

  // Queued events are handed out before a stop of the event flow is reported. The other conditions
  // are tested again after each wake, since another call may have taken the terminal's last event.
  while (!session.terminated && !wanted.isQueued()) {
    if (session.eventsStopped) return call.fail(session.eventsStopped);
    if (!wanted.mayCome()) return EPI_BAD_INDEX;
    if (wait == EPI_NO_WAIT) return EPI_NO_EVENT;
    session.eventsChanged.wait(call.lock());
  }
  if (session.terminated) return EPI_NOT_INITIALISED;

  const QueuedEvent queued = wanted.take();
  // Done before the delivery, so the terminal moves on even when the data is cut. The event has
  // left the queue by then, and the part that did not fit cannot be fetched again.
  noteTaken(session, queued.header);
  if (!deliver(queued, *event, *buffer)) return EPI_DATA_CUT;
  return wanted.isQueued() ? EPI_MORE_EVENTS : EPI_OK;
}

}  // namespace kova::epi
