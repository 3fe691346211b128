/*
 * Finds the ring behind the table header and copies it out; traceEntries takes the mutex first and
 * leaves the bounds check to traceSlots.
 */
#include "common/trace_table.h"

#include <algorithm>

namespace kova {

std::span<QrnTraceRecord> traceSlots(Far<QrnTraceTable> table) {
  const QrnTraceTable* header = table.get();
  if (header == nullptr || header->slotCount <= 0) return {};
  const auto first = table.plus(sizeof(QrnTraceTable)).as<QrnTraceRecord>();
  return first.resolve(static_cast<std::size_t>(header->slotCount)).value_or(std::span<QrnTraceRecord>());
}

std::vector<QrnTraceRecord> traceEntries(Far<QrnTraceTable> table) {
  const QrnTraceTable* header = table.get();
  if (header == nullptr) return {};
  const os::MutexLock lock(header->mutexHandle);
  const std::span<QrnTraceRecord> slots = traceSlots(table);
  if (slots.empty()) return {};
  const std::size_t next = std::clamp<std::size_t>(header->nextSlot, 1, slots.size()) - 1;

  std::vector<QrnTraceRecord> entries;
  // With 3 slots, wrapped, and a next slot of 2, next is 1: slots[1] and slots[2] are the oldest
  // and come first, then slots[0].
  if (header->wrap == TraceWrap::wrapped) entries.assign(slots.subspan(next).begin(), slots.end());
  entries.insert(entries.end(), slots.begin(), slots.first(next).end());
  return entries;
}

}  // namespace kova
