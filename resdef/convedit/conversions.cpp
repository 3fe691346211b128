// CONVEDIT, the transaction CXCM: maintains the tables by which data is converted between client and host.
#include "resdef/convedit/conversions.h"

#include "resdef/table/dialogue.h"

namespace kova::convedit {
namespace {

using namespace table;
using resdefs::ConversionHeader;
using resdefs::ConversionSelection;

constexpr std::uint16_t kUsualClientCodePage = 437;
constexpr std::uint16_t kUsualHostCcsid = 37;

}  // namespace

void Conversions::layOutDetail(Screen& screen) {
  auto& map = screen.use<maps::ConversionDetail>();
  screen.input(values_.key.type, map.type, Input::addOnly);
  screen.input(values_.key.entry, map.entry);
  screen.input(values_.key.name, map.name, Input::addOnly);
  screen.input(values_.clientCodePage, map.clientCodePage);
  screen.input(values_.hostCcsid, map.hostCcsid);
  screen.input(values_.offset, map.offset);
  screen.input(values_.length, map.length);

  // The value is one text over four lines.
  const auto lines = valueLines();
  screen.input(lines[0], map.value, Input::continued);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    screen.input(lines[i], map.moreValue[i - 1], i + 1 < lines.size() ? Input::continued : Input::usual);
  }
  screen.input(values_.fieldCount, map.fieldCount);

  const std::size_t first = firstShownRow();
  for (std::size_t i = 0; i < area_.fieldRows.rows.size(); ++i) {
    FieldRow& row = area_.fieldRows.rows[i];
    if (i < first || i >= first + kShownRows) {
      for (const Value field : {Value(row.dataType), Value(row.offset), Value(row.length)}) screen.outOfSight(field);
      continue;
    }
    auto& shown = map.fields[i - first];
    screen.output(row.number, shown.number);
    screen.input(row.dataType, shown.dataType);
    screen.input(row.offset, shown.offset);
    screen.input(row.length, shown.length);
  }
  state.setMore(first > 0, first < kLastPageRow);
}

std::array<Value, 4> Conversions::valueLines() {
  constexpr std::size_t kFirst = 51;
  constexpr std::size_t kOthers = 68;
  const Bytes value = bytesOf(values_.value);
  return {value.first(kFirst), value.subspan(kFirst, kOthers), value.subspan(kFirst + kOthers, kOthers),
          value.last(kOthers)};
}

// From 0; the COMMAREA counts from 1, and may hold anything.
std::size_t Conversions::firstShownRow() const {
  return std::clamp<std::size_t>(valueOf(state.detFirstRow), 1, kLastPageRow + 1) - 1;
}

void Conversions::scrollTo(std::size_t row) {
  putNumber(state.detFirstRow, static_cast<unsigned>(std::min(row, kLastPageRow) + 1));
}

void Conversions::turnPage(Direction direction) {
  const std::size_t first = firstShownRow();
  scrollTo(direction == Direction::forward ? first + kShownRows : first - std::min(first, kShownRows));
  report.putCursorAt(task.cursor());
}

void Conversions::setDefaults() {
  values_ = filledWith<Values>(' ');
  area_.fieldRows.load({});
  scrollTo(0);
  loadCodePages(std::nullopt);
}

void Conversions::startAdd() {
  setDefaults();
  const ResDefKey key = entryKey();
  values_.key = KeyText::of(key, letters);
  if (!isDefault(key)) loadCodePages(store.findRecord(siblingOf(key, ConversionKey::kHeaderEntry)));
}

void Conversions::clearForAdd(Action from) {
  values_.key.entry = "";
  if (from != Action::add) return;
  values_.offset = "";
  values_.length = values_.fieldCount = "";
  values_.value = "";
  area_.fieldRows.load({});
  scrollTo(0);
}

void Conversions::load(const ResDefRecord& record) {
  loadValues(record);
  area_.fieldRows.load(fieldsOf(record).used());
  scrollTo(0);
  loadCodePages(store.findRecord(siblingOf(record.key, ConversionKey::kHeaderEntry)));
}

void Conversions::recall() {
  values_.key = KeyText::of(entryKey(), letters);
  if (const Found record = shownRecord()) loadValues(*record);
  showCodePages();
}

void Conversions::loadValues(const ResDefRecord& record) {
  values_ = filledWith<Values>(' ');
  values_.key = KeyText::of(record.key, letters);
  putNumber(values_.fieldCount, static_cast<unsigned>(fieldsOf(record).used().size()));
  if (!isSelection(record.key)) return;

  const auto& selection = record.as<ConversionSelection>();
  putNumber(values_.offset, selection.valueOffset);
  putNumber(values_.length, std::min<unsigned>(selection.valueLength, sizeof selection.value));
  putText(values_.value, valueText(selection, values_.value.size()));
}

void Conversions::loadCodePages(const Found& header) {
  const std::uint16_t client = header ? header->as<ConversionHeader>().clientCodePage.value() : kUsualClientCodePage;
  const std::uint16_t host = header ? header->as<ConversionHeader>().hostCcsid.value() : kUsualHostCcsid;
  area_.clientCodePage = client;
  area_.hostCcsid = host;

  // Code pages that the table already has need no second warning.
  area_.clientCpWarned = area_.hostCcsidWarned = header ? Warned::yes : Warned::no;
  area_.codePagesChanged = Changed::no;
  showCodePages();
}

void Conversions::showCodePages() {
  constexpr std::uint16_t kUser = ConversionHeader::kUserConversion;
  putNumber(values_.clientCodePage, area_.clientCodePage);
  putNumber(values_.hostCcsid, area_.hostCcsid);
  if (area_.clientCodePage == kUser && (area_.hostCcsid == 0 || area_.hostCcsid == kUser)) {
    values_.clientCodePage = area_.hostCcsid == 0 ? kUserConverts : kUserConvertsDoubleByte;
    values_.hostCcsid = "";
  }
}

// A header can be held whether or not it counts as an entry.
Found Conversions::hold(const ResDefKey& key) {
  return store.hold(key, [](const ResDefRecord&) { return true; });
}

// Up to the end of the last field definition in use.
ConstBytes Conversions::significantPart(const ResDefRecord& record) const {
  const resdefs::ConvFieldList& fields = fieldsOf(record);
  const Byte* end = bytesOf(fields.definitions).data() + fields.used().size_bytes();
  return {bytesOf(record).data(), end};
}

bool Conversions::isChange(const ResDefRecord& built, const ResDefRecord& stored) const {
  return Table::isChange(built, stored) || area_.codePagesChanged == Changed::yes;
}

bool Conversions::insert(const ResDefRecord& record) {
  const Found header = isHeader(record.key) ? hold(record.key) : std::nullopt;
  if (!header) return store.write(record);
  if (isEntry(*header)) return false;
  store.rewriteHeld(record);
  return true;
}

void Conversions::completeWrite(const ResDefRecord& record) {
  if (isHeader(record.key) || (state.detailAction != Action::add && area_.codePagesChanged != Changed::yes)) return;

  // Another task may make the header between this one's read and its write.
  const ResDefKey key = siblingOf(record.key, ConversionKey::kHeaderEntry);
  for (bool written = false; !written;) {
    const Found stored = hold(key);
    ResDefRecord header = stored.value_or(ResDefRecord{key});
    header.as<ConversionHeader>().clientCodePage = area_.clientCodePage;
    header.as<ConversionHeader>().hostCcsid = area_.hostCcsid;
    if (stored) store.rewriteHeld(header);
    written = stored || store.write(header);
  }
}

void Conversions::erase(const ResDefRecord& held) {
  if (isSelection(held.key)) return store.deleteHeld();
  if (isHeader(held.key)) {
    if (!isEntry(held)) return report.refuse(kMustStay);
    ResDefRecord emptied = held;
    fieldsOf(emptied) = {};
    return store.rewriteHeld(emptied);
  }

  // The default entry goes last, and takes the header along.
  const ResDefKey header = siblingOf(held.key, ConversionKey::kHeaderEntry);
  const auto isAnotherOfTable = [&](const ResDefRecord& record) {
    return siblingOf(record.key, ConversionKey::kHeaderEntry) == header && !isDefault(record.key);
  };
  if (store.search(header, isAnotherOfTable, [this](const ResDefRecord& record) { return isEntry(record); })) {
    return report.refuse(kMustStay);
  }
  store.deleteHeld();
  if (hold(header)) store.deleteHeld();
}

extern "C" std::int32_t CONVEDIT(WJXEIBLK* block, void* commarea) { return runTable<Conversions>(block, commarea); }

}  // namespace kova::convedit
