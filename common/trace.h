// Trace points. Any thread of any process may write; a point whose class is not being traced costs
// one test of a byte.
//
//   const Tracer trace(taskArea);
//   trace.point(trace_class::kEntry, "16E01", termId, kBlankTraceWord);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/trace_table.h"

namespace kova {

struct QrnTaskArea;

// A small value that writes on behalf of one task area, which must outlive it.
class Tracer {
 public:
  // Writes nothing; so does a tracer for a null task area or one without a global area.
  Tracer() = default;
  explicit Tracer(const QrnTaskArea* taskArea);
  explicit Tracer(const QrnTaskArea& taskArea) : Tracer(&taskArea) {}

  // A copy that puts the build stamp before the first entry that this module writes in this process.
  [[nodiscard]] Tracer stamped() const;

  // A copy whose entries carry this number in place of the current task's.
  [[nodiscard]] Tracer numbered(Packed<4> taskNumber) const;

  // Whether any class is being traced: for points whose data is costly to gather.
  [[nodiscard]] bool isOn() const { return mask() != 0; }

  void point(TraceClass traceClass, TraceId id, TraceWord data1 = 0, TraceWord data2 = 0) const {
    if ((mask() & traceClass) != 0) write(traceClass, id, data1, data2, TraceFlag::filtered);
  }

  // A point whose data is up to eight bytes, filled with blanks.
  void pointWith(TraceClass traceClass, TraceId id, ConstBytes data) const {
    point(traceClass, id, TraceWord::of(data), TraceWord::of(slice(data, sizeof(TraceWord))));
  }

  // Stored whatever the mask and the filters say.
  void force(TraceClass traceClass, TraceId id, TraceWord data1 = 0, TraceWord data2 = 0) const {
    write(traceClass, id, data1, data2, TraceFlag::forced);
  }

 private:
  static constexpr Published<Byte> kNothingTraced{};

  [[nodiscard]] Byte mask() const { return *mask_; }

  void write(TraceClass traceClass, TraceId id, TraceWord data1, TraceWord data2, TraceFlag flag) const;

  const QrnTaskArea* taskArea_ = nullptr;
  const Published<Byte>* mask_ = &kNothingTraced;
  std::optional<Packed<4>> taskNumber_;
  bool stamped_ = false;
};

// Stores one entry if its class and the table's filters let it through, and fills in its time. Returns 0.
extern "C" std::int32_t __qrntascm(QrnTraceRecord* record, const QrnTaskArea* taskArea);

// Builds an entry under the current task's number and stores it.
void QrnTraceEntry(const QrnTaskArea& taskArea, TraceClass traceClass, TraceId id, TraceWord data1, TraceWord data2);

// Writes a build stamp: id "...DT", data 0xYYYYMMDD and 0xHHMMSS00, from "Dec 15 1994" and "18:34:17".
void QrnTraceModuleEntry(const QrnTaskArea& taskArea, TraceClass traceClass, TraceId id, std::string_view buildDate,
                         std::string_view buildTime);

// Decimal digits, after any blanks, one to a half byte: "1994" gives 0x1994.
std::uint32_t QrnTraceDigits(std::string_view digits);

// The form in which entries carry a task number.
constexpr Packed<4> QrnPackTaskNumber(std::int32_t number) { return Packed<4>(number); }

}  // namespace kova
