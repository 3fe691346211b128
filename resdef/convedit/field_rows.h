// The field definitions of a conversion entry as the rows of its detail screen. Used only on the task's own thread.
#pragma once

#include "common/resdefs/conversion_entries.h"
#include "resdef/table/report.h"

namespace kova::convedit {

inline constexpr MessageId kNotNumeric = "QRN4822E";

// No offset, length or end of a field lies beyond it.
inline constexpr unsigned kLongestData = 32767;

struct FieldRow {
  enum class State : char { used = 0, empty = 'B' };

  Name<3> number;
  Name<2> dataType;
  Name<5> offset;
  Name<5> length;
  State state;
};

struct FieldRows {
  std::array<FieldRow, resdefs::ConvFieldList::kCapacity> rows;
  Name<3> rowsInUse;  // the number of the last one

  void load(std::span<const resdefs::ConvFieldDef> definitions);

  // Puts the rows in use into `fields`. Returns the index of the first row at fault.
  std::optional<std::size_t> check(resdefs::ConvFieldList& fields, table::Report& report);
};

static_assert(Record<FieldRows> && sizeof(FieldRows) == 4083);

}  // namespace kova::convedit
