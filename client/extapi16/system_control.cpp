// Trace settings, shutdown and the statistics switch, set directly in the monitor's shared memory.
#include <algorithm>

#include "client/extapi16/call_entries.h"
#include "client/timereq/interval_client.h"
#include "common/global_area.h"
#include "common/system_names.h"
#include "common/trace_table.h"
#include "kova/state.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/queue.h"

namespace kova {
namespace {

// The monitor's shared areas, held for one request.
class Attachment {
 public:
  // Outside programs keep a killed monitor's blocks in being, but not its semaphores.
  [[nodiscard]] bool isComplete() const {
    // The members are opened without a look at their status, so a failed open shows up here as a
    // null pointer or an empty handle. table() and global() may be used only after this has given
    // true.
    return table_.as<QrnTraceTable>() != nullptr && mutex_ && event_ && global_.as<QrnGlobalArea>() != nullptr;
  }
  [[nodiscard]] QrnTraceTable& table() const { return *table_.as<QrnTraceTable>(); }
  [[nodiscard]] QrnGlobalArea& global() const { return *global_.as<QrnGlobalArea>(); }

 private:
  os::SharedBlock table_ = *os::SharedBlock::open(kTraceTableName);
  os::Mutex mutex_ = *os::Mutex::open(kTraceMutexName);
  os::Event event_ = *os::Event::open(kTraceEventName);
  os::SharedBlock global_ = *os::SharedBlock::open(kGlobalAreaName);
};

bool isFlag(ControlFlag flag) {
  return flag == ControlFlag::leave || flag == ControlFlag::yes || flag == ControlFlag::no;
}

bool isTraceRequest(const QrnSysCtlRequest& request) {
  // The flags come straight from the caller and can hold any value, so each is checked before
  // nextMode() and nextMask() rely on them.
  return isFlag(request.traceOn) && isFlag(request.drain) && std::ranges::all_of(request.classes, isFlag);
}

TraceMode nextMode(TraceMode mode, ControlFlag on, ControlFlag drain) {
  if (mode == TraceMode::drainEnding) return mode;
  // While draining, the one change possible from here is to end it; a request to switch on or to
  // drain leaves the mode alone.
  if (mode == TraceMode::draining) return on == ControlFlag::no ? TraceMode::drainEnding : mode;
  // Tracing that is off needs an explicit yes. Asking to drain with traceOn at leave keeps it off.
  if (on == ControlFlag::no || (mode == TraceMode::off && on == ControlFlag::leave)) return TraceMode::off;
  // With leave, the earlier choice stands: drainRequested stays so, and on stays on. A drain is
  // merely requested here; this function does not move any other mode to draining.
  const bool drains = drain == ControlFlag::leave ? mode == TraceMode::drainRequested : drain == ControlFlag::yes;
  return drains ? TraceMode::drainRequested : TraceMode::on;
}

Byte nextMask(Byte mask, const std::array<ControlFlag, 6>& classes) {
  // The first of the six classes has bit 32 and the last has bit 1. With a mask of 3, yes for the
  // first, no for the last and leave for the rest, the result is 34. The two highest bits are kept
  // as they were.
  Byte bit = 1 << (classes.size() - 1);
  for (const ControlFlag flag : classes) {
    if (flag == ControlFlag::yes) mask |= bit;
    if (flag == ControlFlag::no) mask &= ~bit;
    bit >>= 1;
  }
  return mask;
}

void setFilter(PublishedName<4>& filter, Name<4> pattern) {
  if (pattern.isAll('\0')) return;
  // A star covers its own place and all that follow, so AB*D becomes AB and two wildcards, and the
  // D is lost. Without a star nothing is filled, and each question mark then stands for one place.
  std::fill(std::ranges::find(pattern.chars, '*'), pattern.chars.end(), QrnTraceTable::kAnyCharacter);
  std::ranges::replace(pattern.chars, '?', QrnTraceTable::kAnyCharacter);
  filter = pattern;
}

ControlResult setTrace(const QrnSysCtlRequest& request, const Attachment& monitor) {
  QrnTraceTable& table = monitor.table();
  // Read once, so that the refusals and the next mode are decided from the same value.
  const TraceMode mode = table.mode;
  if (mode == TraceMode::draining && request.drain == ControlFlag::yes) return ControlResult::alreadyDraining;
  if (mode == TraceMode::drainEnding && request.traceOn == ControlFlag::yes) return ControlResult::drainEnding;

  // The monitor changes the mode too, so one that stays is not written back.
  if (const TraceMode next = nextMode(mode, request.traceOn, request.drain); next != mode) table.mode = next;
  const Byte mask = nextMask(monitor.global().traceClassMask, request.classes);
  monitor.global().traceClassMask = mask;
  // Programs read the trace state from the state words, so the new mask has to go there as well as
  // into the global area.
  _QrnPutTraceState(mask);
  setFilter(table.termFilter, request.termFilter);
  setFilter(table.tranFilter, request.tranFilter);
  if (!Name<4>(asText(request.controlArea)).isAll('\0')) copyBytes(bytesOf(table.controlArea), request.controlArea);
  return ControlResult::done;
}

bool isShutdownRequest(const QrnSysCtlRequest& request) {
  return (request.shutdownKind == ShutdownKind::normal || request.shutdownKind == ShutdownKind::immediate) &&
         request.shutdownValue <= QrnSysCtlRequest::kMaxShutdownValue;
}

ControlResult shutDown(const QrnSysCtlRequest& request, const Attachment& monitor) {
  QrnGlobalArea& global = monitor.global();
  const bool atOnce = request.shutdownKind == ShutdownKind::immediate;
  // An immediate request is tested against stopsAtOnce() alone, so that it can still overtake a
  // normal shutdown.
  if (atOnce ? global.stopsAtOnce() : global.isStopping()) return ControlResult::refused;

  if (atOnce && request.shutdownValue != 0) {
    const os::SharedBlock control = *os::SharedBlock::get(global.stopBlock.as());
    // Written before the stop state, so that the value is in place when the monitor sees the
    // state. If the block cannot be reached, the shutdown goes ahead without the value.
    if (auto* block = control.as<ControlBlock>()) block->immediateStopValue = request.shutdownValue;
  }
  global.stopState = atOnce ? StopState::immediate : StopState::normal;
  // Sent after the state is set, so that whoever is woken finds the shutdown already recorded.
  IceRequest wake{.requestCode = IceRequestCode::shutdown, .subtype = IceSubtype::external};
  askIntervalControl(wake);
  return ControlResult::done;
}

bool isSwitchRequest(const QrnSysCtlRequest& request) {
  const SwitchState wanted{request.switchTo};
  return wanted == SwitchState::enabled || wanted == SwitchState::disabled;
}

ControlResult switchState(const QrnSysCtlRequest& request, const Attachment& monitor) {
  QrnGlobalArea& global = monitor.global();
  if (global.switchState == SwitchState{request.switchTo}) return ControlResult::refused;
  // Opened before anything is changed, so a missing queue leaves the global area untouched.
  const Result<os::QueueHandle> queue = os::Queue::open(kGlobalQueueName);
  if (!queue) return ControlResult::refused;

  if (global.switchState == SwitchState::disabled) global.switchRequest = SwitchRequest::start;
  if (global.switchState == SwitchState::enabled) global.switchRequest = SwitchRequest::stop;
  const Status written = queue->write({.request = static_cast<std::uint32_t>(GlobalRequest::switchState)});
  if (written == Status::ok) return ControlResult::done;
  // The monitor was not told, so the request is withdrawn; otherwise it would stand there although
  // the caller was refused.
  global.switchRequest = SwitchRequest::none;
  return ControlResult::refused;
}

// One row for each kind of request: its check, its action and the word that takes its result.
// run() may count on isValid() having passed and on a complete Attachment.
struct Control {
  ControlRequest request;
  bool (*isValid)(const QrnSysCtlRequest&);
  ControlResult (*run)(const QrnSysCtlRequest&, const Attachment&);
  Le<ControlResult> QrnSysCtlRequest::*result;
};

constexpr Control kControls[] = {
    {ControlRequest::trace, isTraceRequest, setTrace, &QrnSysCtlRequest::traceResult},
    {ControlRequest::shutdown, isShutdownRequest, shutDown, &QrnSysCtlRequest::shutdownResult},
    {ControlRequest::switchState, isSwitchRequest, switchState, &QrnSysCtlRequest::switchResult},
};

// Sets at most one of the result words, and gives its value.
ControlResult control(QrnSysCtlRequest& request) {
  const Control* const wanted = std::ranges::find(kControls, request.request.value(), &Control::request);
  // An unknown request has no word of its own, so the refusal goes into the general one.
  if (wanted == std::end(kControls)) return request.result = ControlResult::refused;
  if (!wanted->isValid(request)) return request.*wanted->result = ControlResult::refused;
  // Attached after the request has proved valid, and held until the action has returned.
  const Attachment monitor;
  if (!monitor.isComplete()) return request.result = ControlResult::noMonitor;
  // The arrow binds before the member pointer, so this sets the word that the row names.
  return request.*wanted->result = wanted->run(request, monitor);
}

}  // namespace

std::uint16_t _QRNPDPSI(QrnSysCtlRequest* request) {
  // Every word starts as done, because control() sets no more than one of them and the rest must
  // not keep values from an earlier call.
  request->result = request->traceResult = request->shutdownResult = request->switchResult = ControlResult::done;
  return static_cast<std::uint16_t>(control(*request));
}

}  // namespace kova
