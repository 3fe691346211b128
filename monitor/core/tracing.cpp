/*
 * Polls the mode of the shared trace table on a thread of its own and acts on what it finds. A
 * request opens the log, later passes append the new records to it, and an ending drain takes the
 * rest and turns tracing off. Records are copied out under the table's mutex, but formatted and
 * written after it is released, so that the file does not hold up those who trace. Once end() has
 * joined the thread, its caller finishes the drain, so file_ and nextToDrain_ need no lock of
 * their own.
 */
#include "monitor/core/tracing.h"

#include <fmt/core.h>

#include "kova/state.h"
#include "monitor/core/definitions.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"
#include "monitor/core/required.h"
#include "platform/files/paths.h"

namespace kova::monitor {
namespace {

constexpr std::size_t kMinSlots = 16;

// Trace control changes the mode and the mask without telling anyone.
constexpr os::Milliseconds kLookInterval{200};

std::string lineFor(const QrnTraceRecord& entry) {
  return fmt::format("{:02}:{:02}:{:02}.{:02} {:7} {} {} {:02X} {:08X} {:08X} {}{}\n", entry.hours.value(),
                     entry.minutes.value(), entry.seconds.value(), entry.hundredths.value(), entry.taskNumber.value(),
                     printable(entry.taskValue.view()), printable(entry.traceId.view()), entry.traceClass,
                     entry.data1.number(), entry.data2.number(), printable(entry.data1.characters().view()),
                     printable(entry.data2.characters().view()));
}

}  // namespace

Tracing::Tracing(Monitor& monitor)
    : monitor_(monitor),
      owner_(required(TraceOwner::create(std::max<std::size_t>(monitor.definitions().system().traceSlots, kMinSlots)),
                      "the trace table")),
      table_(owner_.table()),
      mutex_(table_.mutexHandle),
      event_(table_.eventHandle),
      thread_(required(os::Thread::start([this] { follow(); }), "the trace thread")) {
  monitor.prototypeArea().traceTable = owner_.address();
}

void Tracing::end() {
  if (ending_.exchange(true)) return;
  // follow() resets the event before it tests ending_. A post wiped out by that reset is therefore
  // not lost, because the test then sees the flag.
  event_.post();
  thread_.join();
  if (file_) endDrain();
  table_.mode = TraceMode::off;
  _QrnPutTraceState(0);
}

void Tracing::follow() {
  for (event_.reset(); !ending_; event_.reset()) {
    // The mode is read once a pass, so a drain that begins here takes its first records in the
    // next pass.
    const TraceMode mode = table_.mode;
    if (mode == TraceMode::drainRequested) beginDrain();
    if (mode == TraceMode::draining) drain();
    if (mode == TraceMode::drainEnding) endDrain();
    _QrnPutTraceState(monitor_.global().traceClassMask);
    event_.wait(kLookInterval);
  }
}

void Tracing::beginDrain() {
  const std::string path = os::workDirectory() + "/TRACE.LOG";
  if (file_.open(path, os::kForAppending) != Status::ok) {
    logLine(fmt::format("The trace is not drained: {} cannot be written", path));
    table_.mode = TraceMode::on;
    return;
  }
  {
    const os::MutexLock lock(mutex_);
    // nextSlot counts from 1. Records made before this point stay out of the file, and an earlier
    // wrap is cleared so that drain() does not take them for new ones.
    nextToDrain_ = table_.nextSlot - 1U;
    table_.wrap = TraceWrap::notYet;
    table_.mode = TraceMode::draining;
  }
  logLine(fmt::format("The trace is being drained into {}", path));
}

void Tracing::drain() {
  std::vector<QrnTraceRecord> entries;
  bool wrapped = false;
  {
    const os::MutexLock lock(mutex_);
    const std::span<QrnTraceRecord> slots = traceSlots(owner_.address());
    const auto take = [&](std::span<QrnTraceRecord> part) { entries.insert(entries.end(), part.begin(), part.end()); };
    wrapped = table_.wrap.exchange(TraceWrap::notYet) == TraceWrap::wrapped;
    // With 16 slots, nextToDrain_ at 12 and nextSlot at 4 after a wrap, slots 12 to 15 are taken
    // here and 0 to 2 below, and nextToDrain_ becomes 3.
    if (wrapped) take(slice(slots, std::exchange(nextToDrain_, 0)));
    const std::size_t next = table_.nextSlot - 1U;
    take(slice(slice(slots, 0, next), nextToDrain_));
    nextToDrain_ = next;
  }
  if (wrapped) event_.post();  // writers wait on it

  std::string text;
  for (const QrnTraceRecord& entry : entries) text += lineFor(entry);
  // A drain can be ended without having begun. The file is then not open, and the records are
  // dropped.
  if (file_ && file_.write(asBytes(text)) != Status::ok) {
    logLine("The trace is no longer drained: its file cannot be written");
    file_.close();
    table_.mode = TraceMode::on;
  }
}

void Tracing::endDrain() {
  drain();
  file_.close();
  table_.mode = TraceMode::off;
  logLine("The trace has been drained and is off");
}

}  // namespace kova::monitor
