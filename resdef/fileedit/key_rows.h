// The key segments of a file as the rows of its detail screen, and their way from and to the definition.
// Used only on the task's own thread.
#pragma once

#include "common/national_letters.h"
#include "common/resdefs/file_definition.h"
#include "resdef/table/report.h"

namespace kova::fileedit {

inline constexpr MessageId kTooLarge = "QRN4520E";
inline constexpr MessageId kTooShort = "QRN4713E";
inline constexpr MessageId kNotNumeric = "QRN4718E";

struct FileKeyRow {
  // In the order of their bits in a segment.
  enum Flag { duplicates, modifiable, binary, nullKey, continued, otherOrder, flagCount };
  enum class State : char { used = 0, empty = 'B' };

  Name<2> number;
  Name<4> offset;  // counted from 0
  Name<3> length;
  std::array<char, flagCount> flags;
  Name<3> nullValue;
  Name<2> keyNumber;
  State state;
};

static_assert(Record<FileKeyRow> && sizeof(FileKeyRow) == 21);

// What follows from a file's organisation.
struct Shape {
  std::optional<filemgr::KeySegment> ownKey;  // key 0, where the organisation has one of its own
  unsigned prefix = 0;                        // in each stored record, before the data
  int pageDeduction = 0;

  static Shape of(resdefs::Organisation organisation);
  [[nodiscard]] unsigned firstKey() const { return ownKey ? 1 : 0; }
};

// As typed, without any prefix; 0 for a field at fault.
struct Sizes {
  int record = 0;
  int maxRecord = 0;
  int page = 0;
};

class KeyRows {
 public:
  using Rows = std::array<FileKeyRow, resdefs::FileDefinition::kMaxSegments>;

  // What the checks of the rows found, for those of the file as a whole.
  struct Summary {
    unsigned segments = 0;
    int totalLength = 0;
    FileKeyRow* openEnd = nullptr;  // the last segment, if it says that another follows
  };

  // What the rows are checked against.
  struct Setting {
    Shape shape;
    Sizes sizes;
    bool recordLengthPassed;
    table::Value organisationField;
    bool takesSegments;
  };

  KeyRows(Rows& rows, Name<2>& count, const NationalLetters& letters) : rows_(rows), count_(count), letters_(letters) {}

  // 24, or 23 when the organisation has a key of its own.
  [[nodiscard]] std::span<FileKeyRow> rows() const;

  void clear();
  void load(const resdefs::FileDefinition& file);

  Summary check(const Setting& setting, table::Report& report);

  // The index of the first row with a field at fault.
  [[nodiscard]] std::optional<std::size_t> firstFaulty(const table::Report& report) const;

  // How much of a page is left for a record.
  [[nodiscard]] int usableSpace(const Shape& shape, const Sizes& sizes) const;

  // For rows that have passed their checks.
  void store(resdefs::FileDefinition& file) const;

 private:
  [[nodiscard]] bool isSet(const FileKeyRow& row, FileKeyRow::Flag flag) const {
    return row.flags[flag] == letters_.yes;
  }
  [[nodiscard]] std::vector<FileKeyRow*> usedRows() const;
  void reset(FileKeyRow& row) const;
  int checkPlace(FileKeyRow& row, const Setting& setting, table::Report& report) const;
  void checkFlags(FileKeyRow& row, table::Report& report) const;
  void checkAgainstKey(FileKeyRow& row, const FileKeyRow& first, table::Report& report) const;

  Rows& rows_;
  Name<2>& count_;
  const NationalLetters& letters_;
};

}  // namespace kova::fileedit
