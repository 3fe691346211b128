// The trace table: a header and a ring of entries in one named shared block, which the monitor
// creates. Writers in any process change the ring and the next slot under the table's mutex. Trace control
// sets the mode, the filters and the control area without it, and writers test the mode, the filters and
// the wrap byte without it, so those are published fields.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/published.h"
#include "platform/far/far.h"
#include "platform/ipc/semaphore.h"

namespace kova {

// Two component digits, a character for the source unit and a point number.
using TraceId = Name<5>;

// Bits that are tested against the global area's mask: one for the layer, one for the occasion.
using TraceClass = std::uint8_t;

namespace trace_class {

inline constexpr TraceClass kAll = 0x3F;

// A module's outer entry points.
inline constexpr TraceClass kModuleEntry = 0x24;  // '$'
inline constexpr TraceClass kModuleExit = 0x20;   // ' '
inline constexpr TraceClass kModuleEvent = 0x21;  // '!'
inline constexpr TraceClass kModuleError = 0x22;  // '"'

// Services and their main routines.
inline constexpr TraceClass kEntry = 0x14;
inline constexpr TraceClass kExit = 0x10;
inline constexpr TraceClass kEvent = 0x11;
inline constexpr TraceClass kError = 0x12;

// Inner routines.
inline constexpr TraceClass kInnerEntry = 0x0C;
inline constexpr TraceClass kInnerExit = 0x08;
inline constexpr TraceClass kInnerEvent = 0x09;
inline constexpr TraceClass kInnerError = 0x0A;

// A failure, whatever the layer.
inline constexpr TraceClass kFailure = 0x02;

}  // namespace trace_class

// A data word of an entry: a number, or four characters.
class TraceWord {
 public:
  TraceWord() = default;

  template <class Number>
  requires std::integral<Number> || std::is_enum_v<Number>
  constexpr TraceWord(Number number) : value_(static_cast<std::uint32_t>(number)) {}

  template <class Number, std::endian Order>
  constexpr TraceWord(Ordered<Number, Order> number) : TraceWord(number.value()) {}

  constexpr TraceWord(Name<4> characters) : value_(std::bit_cast<Le32>(characters)) {}

  // The first four of these bytes, filled with blanks.
  static TraceWord of(ConstBytes bytes) { return Name<4>(asText(bytes)); }

  [[nodiscard]] constexpr std::uint32_t number() const { return value_; }
  [[nodiscard]] constexpr Name<4> characters() const { return std::bit_cast<Name<4>>(value_); }

 private:
  Le32 value_;
};

inline constexpr TraceWord kBlankTraceWord = Name<4>::blank();

enum class TraceFlag : std::uint8_t { filtered = 0, stored = 0xFD, forced = 0xFF };

struct QrnTraceRecord {
  Packed<4> taskNumber;
  TraceClass traceClass;
  TraceId traceId;
  TraceWord data1;
  TraceWord data2;
  Name<4> taskValue;  // this and the time are the writer's
  Le16 hours;
  Le16 minutes;
  Le16 seconds;
  Le16 hundredths;
  TraceFlag flag;
};

static_assert(Record<QrnTraceRecord> && sizeof(QrnTraceRecord) == 31 && offsetof(QrnTraceRecord, taskValue) == 18);

enum class TraceMode : char {
  off = 'N',
  on = 'A',
  drainRequested = 'O',
  draining = 'B',  // writers wait at a wrapped table until it has been emptied
  drainEnding = 'C',
};

enum class TraceWrap : char { notYet = 'N', wrapped = 'Y' };

struct QrnTraceTable {
  // In a filter this, like zero, accepts any character.
  static constexpr char kAnyCharacter = '\xFF';

  Reserved<8> reserved0;
  Published<TraceMode> mode;  // set by trace control and the monitor
  Reserved<6> reserved9;
  LeInt16 slotCount;
  Published<TraceWrap> wrap;  // set by writers, cleared by the monitor as it drains
  Le16 nextSlot;              // counted from 1
  os::MutexHandle mutexHandle;
  os::EventHandle eventHandle;  // posted after each entry while draining
  PublishedName<4> termFilter;  // set by trace control
  PublishedName<4> tranFilter;
  Name<200> controlArea;
};

static_assert(Record<QrnTraceTable> && sizeof(QrnTraceTable) == 236);
static_assert(offsetof(QrnTraceTable, slotCount) == 15 && offsetof(QrnTraceTable, termFilter) == 28);

// The ring, slot 1 first. Empty when the address is bad or the slot count exceeds the block.
std::span<QrnTraceRecord> traceSlots(Far<QrnTraceTable> table);

// A copy of what the ring holds, the oldest entry first. Takes the mutex.
std::vector<QrnTraceRecord> traceEntries(Far<QrnTraceTable> table);

}  // namespace kova
