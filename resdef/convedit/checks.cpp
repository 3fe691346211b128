// The checks of a conversion entry's detail screen, which build the record as they go.
#include "common/display/display.h"
#include "resdef/convedit/conversions.h"

namespace kova::convedit {
namespace {

using namespace table;
using resdefs::ConversionHeader;
using resdefs::ConversionSelection;

constexpr MessageId kRequired = "QRN4816E";
constexpr MessageId kStarNotLast = "QRN4880E";
constexpr MessageId kOnlyWildcards = "QRN4881E";
constexpr MessageId kUnusualCodePage = "QRN6500W";
constexpr MessageId kSelectionUnwanted = "QRN6503E";
constexpr MessageId kBadType = "QRN6505E";
constexpr MessageId kBadEntry = "QRN6506E";
constexpr MessageId kBadCodePage = "QRN6507E";
constexpr MessageId kValueLengthDiffers = "QRN6508E";
constexpr MessageId kCountDiffers = "QRN6509E";
constexpr MessageId kValueTooLong = "QRN6517E";
constexpr MessageId kValueEndTooLarge = "QRN6518E";
constexpr MessageId kValueOffsetTooLarge = "QRN6553E";
constexpr MessageId kNotHexadecimal = "QRN6555E";

constexpr Name<2> kResourceTypes[] = {kFileType, "IC", "PC", "TS", "TD"};

constexpr unsigned kHighestCodePage = 65535;
constexpr unsigned kUsualClientCodePages[] = {437, 850, 932, 942, 934, 944, 938, 948};
constexpr unsigned kUsualHostCcsids[] = {37, 273, 280, 284, 285, 297, 500, 930, 931, 933, 937};

constexpr std::string_view kHexOpening = "X'";

}  // namespace

ResDefRecord Conversions::check() {
  ResDefRecord record{values_.key.key(letters)};
  if (values_.key.entry.empty()) record.key = siblingOf(record.key, ConversionKey::kHeaderEntry);
  report.require(std::ranges::count(kResourceTypes, values_.key.type) > 0, values_.key.type, kBadType);
  checkName();
  checkEntry(record.key);
  checkCodePages();

  if (isSelection(record.key)) {
    checkSelection(record.as<ConversionSelection>());
  } else {
    report.require(numberIn(values_.offset) == 0U, values_.offset, kSelectionUnwanted);
    report.require(numberIn(values_.length) == 0U, values_.length, kSelectionUnwanted);
    report.require(numberIn(values_.value) == 0U, values_.value, kSelectionUnwanted);
  }
  if (isHeader(record.key)) {
    record.as<ConversionHeader>().clientCodePage = area_.clientCodePage;
    record.as<ConversionHeader>().hostCcsid = area_.hostCcsid;
  }

  report.require(numberIn(values_.fieldCount).has_value(), values_.fieldCount, kNotNumeric);
  if (const auto faulty = area_.fieldRows.check(fieldsOf(record), report)) {
    if (*faulty < firstShownRow() || *faulty >= firstShownRow() + kShownRows) scrollTo(*faulty);
  }
  if (report.passed())
    report.require(valueOf(values_.fieldCount) == fieldsOf(record).count, values_.fieldCount, kCountDiffers);
  if (report.passed()) report.require(!lacksDefaultEntry(record.key), values_.key.entry, kNoDefaultEntry);
  return record;
}

void Conversions::checkName() {
  Name<8>& field = values_.key.name;
  const std::string_view name = field.text();
  const std::size_t star = name.find('*');
  if (report.require(!name.empty(), field, kRequired) &&
      report.require(!hasEmbeddedBlank(field), field, kEmbeddedBlank) &&
      report.require(star == name.npos || star + 1 == name.size(), field, kStarNotLast)) {
    report.require(name.find_first_not_of("?*") != name.npos, field, kOnlyWildcards);
  }
}

void Conversions::checkEntry(const ResDefKey& key) {
  Name<3>& field = values_.key.entry;
  const ResDefKey opened = entryKey();
  if (!report.require(!field.empty(), field, kRequired) ||
      !report.require(values_.key.entryNumber(letters).has_value(), field, kBadEntry) ||
      !report.require(!isHeader(key) || values_.key.type == kFileType, field, kHeaderForFilesOnly) ||
      conversionKey(key).entry == conversionKey(opened).entry) {
    return;
  }
  // A new number deletes the entry under its old one, and header and default may not be deleted so.
  if (report.require(state.detailAction == Action::add || isSelection(opened), field, kMustStay)) {
    report.require(!isTaken(key), field, rules.messages.keyTaken);
  }
}

void Conversions::checkCodePages() {
  Name<5>& clientField = values_.clientCodePage;
  std::optional<std::uint16_t> client = ConversionHeader::kUserConversion;
  std::optional<std::uint16_t> host;
  if (values_.hostCcsid.empty() && (clientField == kUserConverts || clientField == kUserConvertsDoubleByte)) {
    host = clientField == kUserConverts ? 0 : ConversionHeader::kUserConversion;
  } else {
    client = checkCodePage(clientField, kUsualClientCodePages, area_.clientCodePage, area_.clientCpWarned);
    host = checkCodePage(values_.hostCcsid, kUsualHostCcsids, area_.hostCcsid, area_.hostCcsidWarned);
  }
  if (!client || !host || (*client == area_.clientCodePage && *host == area_.hostCcsid)) return;
  area_.clientCodePage = *client;
  area_.hostCcsid = *host;
  area_.codePagesChanged = Changed::yes;
}

// An unusual number passes once the operator has been warned of that very number.
std::optional<std::uint16_t> Conversions::checkCodePage(Name<5>& field, std::span<const unsigned> usual,
                                                        unsigned before, Warned& warned) {
  const auto number = numberIn(field, 1, kHighestCodePage);
  if (!report.require(number.has_value(), field, kBadCodePage)) return std::nullopt;
  if (*number != before) warned = Warned::no;
  if (std::ranges::count(usual, *number) == 0 && warned != Warned::yes) {
    if (report.passed()) warned = Warned::yes;
    report.fail(field, kUnusualCodePage);
  }
  return static_cast<std::uint16_t>(*number);
}

void Conversions::checkSelection(ConversionSelection& selection) {
  const auto offset = numberIn(values_.offset);
  const auto length = numberIn(values_.length);
  const bool offsetPassed = report.require(offset.has_value(), values_.offset, kNotNumeric) &&
                            report.require(*offset <= kLongestData, values_.offset, kValueOffsetTooLarge);
  if (!report.require(length.has_value(), values_.length, kNotNumeric) ||
      !report.require(*length <= selection.value.size(), values_.length, kValueTooLong)) {
    return;
  }
  if (offsetPassed && !report.require(*offset + *length <= kLongestData, values_.offset, kValueEndTooLarge)) {
    report.mark(values_.length);
  }
  selection.valueOffset = valueOf(values_.offset);
  selection.valueLength = valueOf(values_.length);
  checkValue(selection);
}

// The stored value, with the rest of its area, if the screen still shows it. Read off the screen, control bytes
// would become blanks; and a value entered in hexadecimal that is too long to be shown so has blanks behind it.
std::optional<Conversions::ValueArea> Conversions::untouchedValue(std::size_t length) const {
  const Found shown = shownRecord();
  if (!shown || !isSelection(shown->key)) return std::nullopt;
  const ConversionSelection& selection = shown->as<ConversionSelection>();
  std::string visible = valueText(selection, values_.value.size());
  const bool whole = visible.size() == length;
  std::ranges::replace_if(
      visible, [](unsigned char c) { return c < ' '; }, ' ');
  return whole && Name<255>(visible) == values_.value ? std::optional(selection.value) : std::nullopt;
}

void Conversions::checkValue(ConversionSelection& selection) {
  Name<255>& field = values_.value;
  std::string_view text = field.text();
  if (!text.starts_with(kHexOpening)) {
    if (const std::optional<ValueArea> stored = untouchedValue(selection.valueLength)) {
      selection.value = *stored;
      return;
    }
    report.require(text.size() == selection.valueLength, field, kValueLengthDiffers);
    copyBytes(selection.value, asBytes(text));
    return;
  }

  text.remove_prefix(kHexOpening.size());
  const std::string_view digits = text.substr(0, 2 * selection.valueLength);
  if (!report.require(text.ends_with('\'') && text.size() == 2U * selection.valueLength + 1, field,
                      kValueLengthDiffers)) {
    return;
  }
  if (!report.require(digits.find_first_not_of("0123456789ABCDEF") == digits.npos, field, kNotHexadecimal)) {
    for (const Value line : valueLines()) report.mark(line);
  }
  selection.value.fill(' ');
  _HEXTDIS(asBytes(digits), Bytes(selection.value).first(selection.valueLength));
  if (selection.valueLength < ConversionSelection::kHexMarkOffset) {
    copyBytes(Bytes(selection.value).subspan(ConversionSelection::kHexMarkOffset), ConversionSelection::kHexMark);
  }
}

}  // namespace kova::convedit
