/*
 * Moves field definitions between a record's list and the rows of the detail screen. load writes
 * the definitions out as text, and check reads the rows back, reports faults and rebuilds the
 * list. Each used row is first judged by itself in checkRow and then compared with the definitions
 * already accepted from the rows above it. Faults go to the shared Report, whose growing number of
 * marks also tells check which row was the first at fault.
 */
#include "resdef/convedit/field_rows.h"

#include "platform/base/text.h"

namespace kova::convedit {
namespace {

using namespace table;
using resdefs::ConvDataType;
using resdefs::ConvFieldDef;

constexpr MessageId kBadDataType = "QRN6510E";
constexpr MessageId kOverlap = "QRN6511E";
constexpr MessageId kNoLength = "QRN6512E";
constexpr MessageId kBadIntegerLength = "QRN6519E";
constexpr MessageId kOffsetTooLarge = "QRN6551E";
constexpr MessageId kLengthTooLarge = "QRN6552E";
constexpr MessageId kEndTooLarge = "QRN6554E";

// For the data types from `binary` on.
constexpr std::string_view kTypeLetters = "BPCID";

// Takes one letter in either position, so "B " and " B" both give type 1 and "C" gives 3. With
// both positions filled the letter is a blank, which matches nothing, and the field is read as the
// number of a user type.
std::optional<ConvDataType> dataTypeIn(const Name<2>& field) {
  const char letter = isEmpty(field[0]) ? field[1] : isEmpty(field[1]) ? field[0] : ' ';
  if (const std::size_t index = kTypeLetters.find(letter); index != kTypeLetters.npos) {
    return static_cast<ConvDataType>(index + 1);
  }
  const auto number = numberIn(field, static_cast<unsigned>(ConvDataType::firstUserType),
                               static_cast<unsigned>(ConvDataType::lastUserType));
  return number ? std::optional(static_cast<ConvDataType>(*number)) : std::nullopt;
}

// Nothing when the row does not say where its field lies.
std::optional<ConvFieldDef> checkRow(FieldRow& row, Report& report) {
  const auto type = dataTypeIn(row.dataType);
  const auto offset = numberIn(row.offset);
  const auto length = numberIn(row.length);
  report.require(type.has_value(), row.dataType, kBadDataType);
  // The && keeps *offset from being read when there is no number, and limits the field to one
  // message. The length below works the same way.
  const bool offsetPassed = report.require(offset.has_value(), row.offset, kNotNumeric) &&
                            report.require(*offset <= kLongestData, row.offset, kOffsetTooLarge);
  const bool lengthPassed = report.require(length.has_value(), row.length, kNotNumeric) &&
                            report.require(*length >= 1, row.length, kNoLength) &&
                            report.require(*length <= kLongestData, row.length, kLengthTooLarge);
  if (!offsetPassed || !lengthPassed) return std::nullopt;
  // The message goes to the offset, but both fields are marked because either could be changed.
  // Offset 32000 with length 1000 ends at 33000 and fails, though each number passes alone.
  if (!report.require(*offset + *length <= kLongestData, row.offset, kEndTooLarge)) report.mark(row.length);
  // An unreadable type compares unequal to integer, so its row gets no second complaint here.
  report.require(type != ConvDataType::integer || length == 2U || length == 4U, row.length, kBadIntegerLength);
  // The zero type stands in only after the type was already reported. The row is still returned,
  // so its position takes part in the overlap check.
  return ConvFieldDef{type.value_or(ConvDataType{}), valueOf(row.offset), valueOf(row.length)};
}

// The end is exclusive: offset 0 with length 4 and a field at offset 4 only touch, while one at
// offset 3 overlaps.
bool overlap(const ConvFieldDef& a, const ConvFieldDef& b) {
  return a.offset < b.offset + b.length && b.offset < a.offset + a.length;
}

}  // namespace

void FieldRows::load(std::span<const ConvFieldDef> definitions) {
  // Loaded rows have no gaps, so the count is also the number of the last row in use.
  putNumber(rowsInUse, static_cast<unsigned>(definitions.size()));
  for (unsigned i = 0; i < rows.size(); ++i) {
    FieldRow& row = rows[i] = {Name<3>(decimalDigits(i + 1, 3)), "", "", "", FieldRow::State::empty};
    if (i >= definitions.size()) continue;
    const auto code = static_cast<unsigned>(definitions[i].dataType);
    putNumber(row.dataType, code);
    // Types 1 to 5 replace the number just written with their letter. Other types keep the number.
    if (code >= 1 && code <= kTypeLetters.size()) putText(row.dataType, kTypeLetters.substr(code - 1, 1));
    putNumber(row.offset, definitions[i].offset);
    putNumber(row.length, definitions[i].length);
    row.state = FieldRow::State::used;
  }
}

// `fields` must come in empty, because sources and the definitions are filled in step from index 0
// and share their indexes.
std::optional<std::size_t> FieldRows::check(resdefs::ConvFieldList& fields, Report& report) {
  std::optional<std::size_t> firstFaulty;
  std::vector<const FieldRow*> sources;  // of the definitions in `fields`
  rowsInUse = "000";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    FieldRow& row = rows[i];
    const bool used = !row.dataType.empty() || !row.offset.empty() || !row.length.empty();
    row.state = used ? FieldRow::State::used : FieldRow::State::empty;
    if (!used) continue;
    // Set for a faulty row as well, so it names the last row with any input, not the number of
    // good ones.
    rowsInUse = row.number;

    const std::size_t marksBefore = report.marks().size();
    if (const auto definition = checkRow(row, report)) {
      // Taken before this row's definition is added, so a field is never compared with itself.
      const auto earlier = fields.used();
      const auto other = std::ranges::find_if(earlier, [&](const auto& each) { return overlap(each, *definition); });
      if (other != earlier.end()) {
        report.fail(row.offset, messageRequest(kOverlap, sources[other - earlier.begin()]->number.view()));
      }
      // Blank rows are skipped, which closes gaps: rows 1 and 4 become definitions 0 and 1. An
      // overlapping field is stored too, so later rows are compared with it.
      fields.definitions[sources.size()] = *definition;
      fields.count += 1;
      sources.push_back(&row);
    }
    if (!firstFaulty && report.marks().size() > marksBefore) firstFaulty = i;
  }
  return firstFaulty;
}

}  // namespace kova::convedit
