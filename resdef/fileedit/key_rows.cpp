/*
 * Converts a file's key segments between the stored definition and the rows of the detail screen,
 * and checks what was typed in them. load spreads the segments over the rows, check judges and
 * numbers the used ones, and store packs them into consecutive segments, reversing the shift that
 * load applied to positions. The rows and their count are held by reference, so changes made here
 * reach the caller's storage at once. Shape::of says whether the organisation has a key of its own
 * in segment 0, and the three steps must agree on that. store checks nothing itself and relies on
 * check having passed.
 */
#include "resdef/fileedit/key_rows.h"

namespace kova::fileedit {
namespace {

using namespace table;
using filemgr::KeySegment;
using resdefs::FileDefinition;
using resdefs::Organisation;

constexpr MessageId kFlagsDiffer = "QRN4545E";
constexpr MessageId kNoSegmentsHere = "QRN4671E";
constexpr MessageId kBeyondRecord = "QRN4674E";
constexpr MessageId kOddBinary = "QRN4675E";
constexpr MessageId kBeyondPage = "QRN4863E";
// Indexed by flag number, so the order must match FileKeyRow::Flag.
constexpr MessageId kBadFlag[FileKeyRow::flagCount] = {"QRN4676E", "QRN4677E", "QRN4678E",
                                                       "QRN4679E", "QRN4680E", "QRN4681E"};

constexpr int kPageOverhead = 8;
constexpr int kCostOfDuplicates = 8;
constexpr int kCostOfVaryingLengths = 4;
constexpr unsigned kHighestNullValue = 255;

// Looks at the typed fields only. The row number, key number and state are filled in by the
// program and would make an untouched row look used.
bool isBlank(const FileKeyRow& row) {
  return isEmpty(row.offset) && isEmpty(row.length) && isEmpty(row.flags) && isEmpty(row.nullValue);
}

// Only an entry-sequenced file's positions count its prefix: a relative-record file has no rows.
unsigned positionShift(Organisation organisation) {
  // The 1 turns an offset counted from 0 into a position counted from 1: in a key-sequenced file,
  // offset 0 is position 1.
  return 1 + (organisation == Organisation::entrySequenced ? FileDefinition::kEntrySequencedPrefix : 0);
}

}  // namespace

Shape Shape::of(Organisation organisation) {
  switch (organisation) {
    case Organisation::entrySequenced:
      return {KeySegment{5, 1, KeySegment::kDuplicates}, FileDefinition::kEntrySequencedPrefix, 13};
    case Organisation::relativeRecord:
      return {KeySegment{1, 4, KeySegment::kBinary}, FileDefinition::kRelativeRecordPrefix, 4};
    // Key-sequenced files and alternate indexes end here, with no key of their own, no prefix and
    // no deduction.
    default: return {};
  }
}

std::span<FileKeyRow> KeyRows::rows() const {
  // Only a count of exactly one less than the maximum shortens the span. Any other content, even
  // an unreadable one, gives the full array, so a damaged count cannot lead outside it.
  return std::span(rows_).first(valueOf(count_) == rows_.size() - 1 ? rows_.size() - 1 : rows_.size());
}

// The pointers lead into rows_ itself, in screen order. Blank rows are skipped wherever they
// stand, so gaps between segments are allowed.
std::vector<FileKeyRow*> KeyRows::usedRows() const {
  std::vector<FileKeyRow*> used;
  for (FileKeyRow& row : rows()) {
    if (!isBlank(row)) used.push_back(&row);
  }
  return used;
}

void KeyRows::reset(FileKeyRow& row) const {
  row = filledWith<FileKeyRow>(' ');
  // The number comes from the row's address, so the row must be an element of rows_ and not a
  // copy. The third element gets 3.
  putNumber(row.number, static_cast<unsigned>(&row - rows_.data()) + 1);
  // Must follow the fill, which leaves a blank here that is neither of the two states.
  row.state = FileKeyRow::State::empty;
}

void KeyRows::clear() {
  for (FileKeyRow& row : rows_) reset(row);
  putNumber(count_, FileDefinition::kMaxSegments);
}

void KeyRows::load(const FileDefinition& file) {
  clear();
  unsigned key = Shape::of(file.organisation).firstKey();
  // Segment 0 is left out when it belongs to the organisation's own key. Row 1 then shows segment
  // 1, and numbering starts at key 1.
  const auto segments = std::span(file.segments).subspan(key);
  putNumber(count_, static_cast<unsigned>(segments.size()));
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const KeySegment& segment = segments[i];
    // A segment of zero bytes is unused. Its row stays blank and does not advance the key number.
    if (std::ranges::count(bytesOf(segment), 0) == sizeof segment) continue;
    FileKeyRow& row = rows_[i];
    row.state = FileKeyRow::State::used;
    putNumber(row.offset, segment.position - positionShift(file.organisation));
    putNumber(row.length, segment.length);
    for (std::size_t flag = 0; flag < row.flags.size(); ++flag) {
      row.flags[flag] = (segment.flags >> flag & 1) != 0 ? letters_.yes : letters_.no;
    }
    putNumber(row.nullValue, segment.nullValue);
    if (key < file.spec.keyCount) putNumber(row.keyNumber, key);
    // The key number moves on after a segment that no other continues. If the first of three
    // segments is continued in a key-sequenced file, the rows show keys 0, 0 and 1.
    if (!isSet(row, FileKeyRow::continued)) ++key;
  }
}

int KeyRows::usableSpace(const Shape& shape, const Sizes& sizes) const {
  int space = sizes.page - kPageOverhead - shape.pageDeduction;
  for (const FileKeyRow* row : usedRows()) {
    // Charged once per key, at its closing segment, however many segments the key has.
    if (isSet(*row, FileKeyRow::duplicates) && !isSet(*row, FileKeyRow::continued)) space -= kCostOfDuplicates;
  }
  // Varying lengths cost extra, and so does a maximum too long for the space. With a page of 1024,
  // no deduction and two keys with duplicates, 1024 - 8 - 16 leaves 1000; a maximum above the
  // record length brings it to 996.
  return sizes.maxRecord > sizes.record || sizes.maxRecord > space ? space - kCostOfVaryingLengths : space;
}

KeyRows::Summary KeyRows::check(const Setting& setting, Report& report) {
  for (FileKeyRow& row : rows()) {
    // Removes an old key number and state from a row that has been blanked since.
    if (isBlank(row)) reset(row);
  }
  Summary summary;
  unsigned key = setting.shape.firstKey();
  const FileKeyRow* firstOfKey = nullptr;
  bool numbered = true;  // after a row at fault, nobody can tell which key a row belongs to
  for (FileKeyRow* row : usedRows()) {
    row->state = FileKeyRow::State::used;
    // Cleared first, so that a row at fault does not keep a number from an earlier pass.
    row->keyNumber = "";
    summary.totalLength += checkPlace(*row, setting, report);
    checkFlags(*row, report);
    // Cleared for each row, so it ends up set only if the last used row is sound in place and says
    // that another follows.
    summary.openEnd = nullptr;
    if (report.isMarked(row->offset) || report.isMarked(row->length)) {
      numbered = false;
      continue;
    }
    ++summary.segments;
    report.require(setting.takesSegments, setting.organisationField, kNoSegmentsHere);
    // The span can still have 24 rows when the shape has a key of its own. The 24th segment then
    // makes 1 + 24 = 25 and is refused, which keeps store within the array.
    report.require(setting.shape.firstKey() + summary.segments <= FileDefinition::kMaxSegments, row->offset, kTooLarge);
    if (numbered) putNumber(row->keyNumber, key);
    if (numbered && firstOfKey != nullptr) checkAgainstKey(*row, *firstOfKey, report);

    if (isSet(*row, FileKeyRow::continued)) {
      summary.openEnd = row;
      if (firstOfKey == nullptr) firstOfKey = row;
    } else {
      // A faulty continuation flag leaves open whether the key ends here, so numbering stops. This
      // relies on checkFlags having marked the row already.
      numbered = numbered && !report.isMarked(row->flags[FileKeyRow::continued]);
      firstOfKey = nullptr;
      ++key;
    }
  }
  return summary;
}

// Returns what the row adds to the length of all keys.
int KeyRows::checkPlace(FileKeyRow& row, const Setting& setting, Report& report) const {
  const bool offsetPassed = report.require(numberIn(row.offset).has_value(), row.offset, kNotNumeric);
  const int length = valueOf(row.length);
  if (report.require(numberIn(row.length).has_value(), row.length, kNotNumeric)) {
    report.require(length >= 1, row.length, kTooShort);
  }
  // Comes after both fields have been tested, so that each gets its own mark even when the end
  // cannot be worked out.
  if (!offsetPassed || !setting.recordLengthPassed) return 0;

  const int end = valueOf(row.offset) + length;
  // The record is tested only if the page test passes, so a row gets one of the two messages.
  // Offset 10 with length 5 ends at 15 and fits a record of 15.
  if (report.require(end <= usableSpace(setting.shape, setting.sizes), row.offset, kBeyondPage) &&
      report.require(end <= setting.sizes.record, row.offset, kBeyondRecord)) {
    return length;
  }
  // Either field may be the cause, so the length is marked along with the offset.
  report.mark(row.length);
  return 0;
}

void KeyRows::checkFlags(FileKeyRow& row, Report& report) const {
  report.require(!isSet(row, FileKeyRow::binary) || valueOf(row.length) % 2 == 0, row.flags[FileKeyRow::binary],
                 kOddBinary);
  for (std::size_t flag = 0; flag < row.flags.size(); ++flag) {
    char& letter = row.flags[flag];
    report.require(letter == letters_.yes || letter == letters_.no, letter, kBadFlag[flag]);
  }
  if (report.require(numberIn(row.nullValue).has_value(), row.nullValue, kNotNumeric)) {
    // store narrows the value to one byte, where 256 would turn into 0.
    report.require(valueOf(row.nullValue) <= kHighestNullValue, row.nullValue, kTooLarge);
  }
}

void KeyRows::checkAgainstKey(FileKeyRow& row, const FileKeyRow& first, Report& report) const {
  const FileKeyRow* last = &row;
  for (const FileKeyRow* later : usedRows()) {
    // Follows the continuations to the end of the key so that the message can name its range. If
    // rows 2 to 4 form a key and row 3 differs, it names 2 and 4. It relies on the rows coming in
    // ascending order.
    if (later > last && isSet(*last, FileKeyRow::continued)) last = later;
  }
  // These three must agree throughout a key; the other flags may differ from segment to segment.
  for (const auto flag : {FileKeyRow::duplicates, FileKeyRow::modifiable, FileKeyRow::nullKey}) {
    if (row.flags[flag] == first.flags[flag]) continue;
    report.fail(row.flags[flag], messageRequest(kFlagsDiffer, first.number.view(), last->number.view()));
  }
}

std::optional<std::size_t> KeyRows::firstFaulty(const Report& report) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Tested byte by byte, so a mark on any field of the row is found without listing the fields.
    const auto isMarked = [&report](const Byte& byte) { return report.isMarked(ConstBytes(&byte, 1)); };
    if (std::ranges::any_of(bytesOf(rows_[i]), isMarked)) return i;
  }
  return std::nullopt;
}

void KeyRows::store(FileDefinition& file) const {
  const Shape shape = Shape::of(file.organisation);
  auto next = file.segments.begin();
  if (shape.ownKey) *next++ = *shape.ownKey;

  file.spec.keyCount = file.organisation == Organisation::keySequenced ? 0 : 1;
  for (const FileKeyRow* row : usedRows()) {
    // Used rows go into consecutive segments, so gaps on the screen disappear and the next load
    // shows the rows closed up.
    KeySegment& segment = *next++;
    segment.position = static_cast<std::uint16_t>(valueOf(row->offset) + positionShift(file.organisation));
    segment.length = valueOf(row->length);
    for (unsigned flag = 0; flag < FileKeyRow::flagCount; ++flag) {
      // Adds bit values to what the segment holds, so its flags must start at zero. Duplicates and
      // continued together give 1 + 16 = 17.
      if (row->flags[flag] == letters_.yes) segment.flags += static_cast<std::uint16_t>(1 << flag);
    }
    segment.nullValue = static_cast<Byte>(valueOf(row->nullValue));
    if (!isSet(*row, FileKeyRow::continued)) file.spec.keyCount += 1;
  }
}

}  // namespace kova::fileedit
