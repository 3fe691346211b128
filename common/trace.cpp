/*
 * Turns trace points into ring entries and drops those that nobody asked for. Tracer::write and
 * QrnTraceEntry each build a record and hand it to __qrntascm, which tests the mask and filters,
 * waits for room while the table is being drained, and then stores under the table's mutex. A
 * Tracer keeps a pointer to the global area's mask, not a copy, so a changed mask counts from the
 * next point on. __qrntascm returns 0 for dropped entries too.
 */
#include "common/trace.h"

#include <algorithm>
#include <mutex>

#include "common/command_block.h"
#include "common/global_area.h"
#include "common/task_area.h"

namespace kova {
namespace {

// The release's, not the compiler's, so that two builds of one source are alike.
constexpr std::string_view kBuildDate = "Dec 26 2026";
constexpr std::string_view kBuildTime = "12:00:00";

constexpr os::Milliseconds kDrainPatience{200};

// Every module links its own copy of this file, and so has a flag of its own. Threads that trace meanwhile wait
// until the stamp is stored, so that it comes first.
std::once_flag stampWritten;

// Compares position by position: a filter of 'A', 'B' and two zeros accepts "ABCD" but not "ACCD".
bool accepts(Name<4> filter, Name<4> name) {
  return std::ranges::equal(filter.chars, name.chars, [](char wanted, char actual) {
    return wanted == 0 || wanted == QrnTraceTable::kAnyCharacter || wanted == actual;
  });
}

bool isWanted(const QrnTraceRecord& record, const QrnTaskArea& taskArea, const QrnTraceTable& table) {
  if (record.flag == TraceFlag::forced) return true;
  QrnGlobalArea* global = taskArea.global.get();
  // One shared bit is enough: class 0x14 passes a mask of 0x10. A mask of 0 stops everything that
  // is not forced.
  if (global == nullptr || (record.traceClass & global->traceClassMask) == 0) return false;
  const WJXEIBLK* task = taskArea.currentTask.get();
  // Without a current task there are no names to compare, so the filters let the entry through.
  return task == nullptr || (accepts(table.termFilter, task->eibTrmId) && accepts(table.tranFilter, task->eibTrnId));
}

// False when the event has gone, and with it the monitor that would have emptied the table.
bool awaitRoom(QrnTraceTable& table) {
  // Outside draining mode a full ring is simply overwritten. Each wait is bounded, so that wrap
  // and mode are read again even if no post arrives.
  while (table.wrap == TraceWrap::wrapped && table.mode == TraceMode::draining) {
    table.eventHandle.reset();
    if (table.eventHandle.wait(kDrainPatience) == Status::invalidHandle) return false;
  }
  return true;
}

void stampTime(QrnTraceRecord& record) {
  const os::DateTime now = os::dateTime();
  record.hours = now.hours;
  record.minutes = now.minutes;
  record.seconds = now.seconds;
  record.hundredths = now.hundredths;
}

void store(QrnTraceRecord& record, const QrnTaskArea& taskArea, QrnTraceTable& table) {
  const os::MutexLock lock(table.mutexHandle);
  const std::span<QrnTraceRecord> slots = traceSlots(taskArea.traceTable);
  const std::uint16_t number = table.nextSlot;
  // An empty span has size 0, so a bad table address or slot count also drops the entry here.
  if (!lock || number < 1 || number > slots.size()) return;

  // Stamped under the mutex, so that entries take their times in the order of their slots.
  stampTime(record);
  QrnTraceRecord& slot = slots[number - 1];
  slot = record;
  slot.taskValue = taskArea.taskValue;
  slot.flag = TraceFlag::stored;

  // With 3 slots, number 3 fills slots[2], sets the next slot to 1 and marks the ring as wrapped.
  const bool wraps = number == slots.size();
  table.nextSlot = static_cast<std::uint16_t>(wraps ? 1 : number + 1);
  if (wraps) table.wrap = TraceWrap::wrapped;
}

Packed<4> currentTaskNumber(const QrnTaskArea& taskArea) {
  const WJXEIBLK* task = taskArea.currentTask.get();
  return task == nullptr ? QrnPackTaskNumber(0) : task->eibTaskN;
}

// As two decimal digits, one to a half byte; 0 for an unknown name.
std::uint32_t monthDigits(std::string_view name) {
  constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto* found = std::ranges::find(kMonths, name);
  if (found == std::end(kMonths)) return 0;
  const auto month = static_cast<std::uint32_t>(found - kMonths + 1);
  // "Dec" is month 12, which gives 1 << 4 | 2 = 0x12.
  return month / 10 << 4 | month % 10;
}

struct BuildDate {
  Name<3> month;
  char gap1;
  Name<2> day;
  char gap2;
  Name<4> year;
};

struct BuildTime {
  Name<2> hours;
  char colon1;
  Name<2> minutes;
  char colon2;
  Name<2> seconds;
};

template <Record Layout>
Layout laidOut(std::string_view text) {
  return std::bit_cast<Layout>(Name<sizeof(Layout)>(text));
}

}  // namespace

std::int32_t __qrntascm(QrnTraceRecord* record, const QrnTaskArea* taskArea) {
  QrnTraceTable* table = taskArea == nullptr ? nullptr : taskArea->traceTable.get();
  // The wait comes before store takes the mutex, so a waiting writer does not keep a reader such
  // as traceEntries out.
  if (record == nullptr || table == nullptr || !isWanted(*record, *taskArea, *table) || !awaitRoom(*table)) return 0;
  store(*record, *taskArea, *table);
  if (table->mode == TraceMode::draining) table->eventHandle.post();
  return 0;
}

void QrnTraceEntry(const QrnTaskArea& taskArea, TraceClass traceClass, TraceId id, TraceWord data1, TraceWord data2) {
  QrnTraceRecord record{currentTaskNumber(taskArea), traceClass, id, data1, data2};
  __qrntascm(&record, &taskArea);
}

void QrnTraceModuleEntry(const QrnTaskArea& taskArea, TraceClass traceClass, TraceId id, std::string_view buildDate,
                         std::string_view buildTime) {
  const auto date = laidOut<BuildDate>(buildDate);
  const auto time = laidOut<BuildTime>(buildTime);
  // "Dec 26 2026" gives 0x20260000 | 0x1200 | 0x26 = 0x20261226.
  const std::uint32_t dateWord =
      QrnTraceDigits(date.year.view()) << 16 | monthDigits(date.month.view()) << 8 | QrnTraceDigits(date.day.view());
  const std::uint32_t timeWord = QrnTraceDigits(time.hours.view()) << 24 | QrnTraceDigits(time.minutes.view()) << 16 |
                                 QrnTraceDigits(time.seconds.view()) << 8;
  // Changes only this function's copy of the id: "16E01" becomes "16EDT".
  copyBytes(bytesOf(id).last(2), asBytes("DT"));
  QrnTraceEntry(taskArea, traceClass, id, dateWord, timeWord);
}

std::uint32_t QrnTraceDigits(std::string_view digits) {
  // For text that is all blanks the search gives npos, which min cuts to the length, so the result
  // is 0.
  digits.remove_prefix(std::min(digits.find_first_not_of(' '), digits.size()));
  std::uint32_t value = 0;
  for (const char digit : digits) value = (value << 4) + static_cast<std::uint32_t>(digit - '0');
  return value;
}

Tracer::Tracer(const QrnTaskArea* taskArea) {
  const QrnGlobalArea* global = taskArea == nullptr ? nullptr : taskArea->global.get();
  // The defaults stay in place: the null task area makes write return, and the zero mask stops
  // point.
  if (global == nullptr) return;
  taskArea_ = taskArea;
  mask_ = &global->traceClassMask;
}

Tracer Tracer::stamped() const {
  Tracer copy = *this;
  copy.stamped_ = true;
  return copy;
}

Tracer Tracer::numbered(Packed<4> taskNumber) const {
  Tracer copy = *this;
  copy.taskNumber_ = taskNumber;
  return copy;
}

void Tracer::write(TraceClass traceClass, TraceId id, TraceWord data1, TraceWord data2, TraceFlag flag) const {
  if (taskArea_ == nullptr) return;
  // A forced entry while nothing is traced would use up the stamp, which would then be dropped.
  if (stamped_ && mask() != 0) {
    std::call_once(stampWritten, [&] { QrnTraceModuleEntry(*taskArea_, traceClass, id, kBuildDate, kBuildTime); });
  }

  QrnTraceRecord record{taskNumber_.value_or(currentTaskNumber(*taskArea_)), traceClass, id, data1, data2};
  record.flag = flag;
  __qrntascm(&record, taskArea_);
}

}  // namespace kova
