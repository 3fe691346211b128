// Writes trace entries for callers that have no task area.
#include <csignal>
#include <cstdio>

#include "common/command_block.h"
#include "common/trace_access.h"
#include "kova/trace.h"
#include "platform/base/text.h"
#include "platform/process/thread.h"

namespace kova::thunkaid {
namespace {

constexpr Name<4> kTaskValue = "ECI-";

// Process 3, thread 5 is 305. The sum is kept to 16 bits.
Packed<4> callerNumber() {
  constexpr std::uint32_t kThreadsPerProcess = 100;
  const std::uint32_t number = os::currentProcess() * kThreadsPerProcess + os::currentThread() % kThreadsPerProcess;
  return QrnPackTaskNumber(static_cast<std::uint16_t>(number));
}

// A shorter id is filled with zero bytes.
TraceId idFrom(const char* text) { return TraceId::zeroPadded(leadingText(text, TraceId::size())); }

WJXEIBLK* currentTaskOf(const void* taskArea) {
  return taskArea == nullptr ? nullptr : static_cast<const QrnTaskArea*>(taskArea)->currentTask.get();
}

}  // namespace
}  // namespace kova::thunkaid

using namespace kova;
using namespace kova::thunkaid;

// Attaches anew each time: a client that held the monitor's blocks would keep them from going with it.
void ECITRACEENTRY(uint16_t traceClass, const char* traceId, uint32_t data1, uint32_t data2) {
  if (traceId == nullptr) return;
  const Result<TraceAttachment> attachment = TraceAttachment::attach(kTaskValue);
  if (!attachment) return;
  attachment->tracer()
      .numbered(callerNumber())
      .point(static_cast<TraceClass>(traceClass), idFrom(traceId), data1, data2);
}

uint32_t GET_PECISHAREDHEADERFROMMIB(const void* taskArea) {
  const WJXEIBLK* task = currentTaskOf(taskArea);
  return task == nullptr ? 0 : task->traceValue.value();
}

void PUT_PECISHAREDHEADERINTOMIB(const void* taskArea, uint32_t value) {
  if (WJXEIBLK* task = currentTaskOf(taskArea)) task->traceValue = value;
}

void DEBUGINT3() { std::raise(SIGTRAP); }

void DEBUGPRINT(const char* text) {
  if (text != nullptr) std::fprintf(stderr, "%s\n", text);
}
