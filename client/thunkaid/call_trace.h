// The trace points of the external-call modules, which have no task area. A module that uses them links
// thunkaid and extapi16. Any thread.
#pragma once

#include "common/trace_table.h"
#include "kova/state.h"
#include "kova/trace.h"

namespace kova {

// No call: the pointer is in place from the moment extapi16 is loaded.
inline bool isCallTraceOn() {
  const QrnStateWords* words = __atomic_load_n(&_QrnTraceState, __ATOMIC_RELAXED);
  return __atomic_load_n(&words->traceState, __ATOMIC_RELAXED) != 0;
}

inline void traceCall(TraceClass traceClass, TraceId id, TraceWord data1 = 0, TraceWord data2 = 0) {
  if (isCallTraceOn()) ECITRACEENTRY(traceClass, id.chars.data(), data1.number(), data2.number());
}

// Runs a routine between its entry point and its exit point, which shows the code that it returns.
template <class Routine>
auto traced(TraceId entry, TraceId exit, Routine routine) {
  traceCall(trace_class::kEntry, entry);
  const auto code = routine();
  traceCall(trace_class::kExit, exit, code);
  return code;
}

}  // namespace kova
