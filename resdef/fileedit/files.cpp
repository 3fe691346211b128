// FILEEDIT, the transaction CXFC: maintains the definitions of files.
#include "resdef/fileedit/files.h"

#include "resdef/table/dialogue.h"

namespace kova::fileedit {
namespace {

using namespace table;
using resdefs::FileDefinition;
using resdefs::Organisation;

constexpr MessageId kIsBaseFile = "QRN4559E";
constexpr MessageId kIsSystemFile = "QRN4597E";

constexpr std::string_view kSystemPrefix = "QRN";

// The window's height comes from the map itself, so a map with more or fewer segment lines changes
// the paging here without another edit.
constexpr std::size_t kShownRows = std::tuple_size_v<decltype(maps::FileDetail::segments)>;
// A page turn moves one row less than the window shows, so one row stays in view as a link between
// the two pages.
constexpr std::size_t kScrollRows = kShownRows - 1;
constexpr std::size_t kRowNumberDigits = 2;

// A null pointer means that the row lies outside the window. Its input fields are then reported as
// out of sight, while the number and key number, which take no typing, are passed over.
void layOutRow(Screen& screen, FileKeyRow& row, maps::FileDetail::SegmentsFields* shown) {
  if (shown == nullptr) {
    screen.outOfSight(row.offset);
    screen.outOfSight(row.length);
    for (char& flag : row.flags) screen.outOfSight(flag);
    screen.outOfSight(row.nullValue);
    return;
  }
  screen.output(row.number, shown->number);
  screen.input(row.offset, shown->offset);
  screen.input(row.length, shown->length);
  for (std::size_t flag = 0; flag < row.flags.size(); ++flag) screen.input(row.flags[flag], shown->flags[flag]);
  screen.input(row.nullValue, shown->nullValue);
  screen.output(row.keyNumber, shown->keyNumber);
}

}  // namespace

void Files::layOutDetail(Screen& screen) {
  auto& map = screen.use<maps::FileDetail>();
  screen.input(values_.name, map.name, Input::addOnly);
  screen.input(values_.group, map.group);
  screen.input(values_.path, map.path);
  screen.input(values_.open, map.open);
  screen.input(values_.enabled, map.enabled);
  screen.input(values_.organisation, map.organisation);
  screen.input(values_.openMode, map.openMode);
  screen.input(values_.baseFile, map.baseFile);
  screen.input(values_.baseKeyNumber, map.baseKeyNumber);
  screen.input(values_.recordLength, map.recordLength);
  screen.input(values_.maxRecordLength, map.maxRecordLength);
  screen.input(values_.pageSize, map.pageSize);
  screen.input(values_.converted, map.converted);
  screen.input(values_.remoteSystem, map.remoteSystem);
  screen.input(values_.remoteName, map.remoteName);
  screen.input(values_.description, map.description);

  const std::span<FileKeyRow> rows = keyRows_.rows();
  const std::size_t first = firstShownRow();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    layOutRow(screen, rows[row], row >= first && row < first + kShownRows ? &map.segments[row - first] : nullptr);
  }
  state.setMore(first > 0, first + kShownRows < rows.size());
}

// From 0; the COMMAREA counts from 1, and may hold anything.
std::size_t Files::firstShownRow() const {
  // Both ends are clamped so that the window is full. If 10 of 24 rows were shown, a stored 99
  // would become 15 and give index 14, leaving rows 14 to 23 in view; 0 or unreadable digits give
  // index 0. The subtraction is unsigned, so there must be at least as many rows as the window
  // shows.
  const std::size_t number = numberIn(bytesOf(state.detFirstRow).first(kRowNumberDigits)).value_or(1);
  return std::clamp<std::size_t>(number, 1, keyRows_.rows().size() - kScrollRows) - 1;
}

// Takes an index from 0 and may be given one too near the end: it is drawn back until the window
// is full. What is stored counts from 1, as firstShownRow expects.
void Files::scrollTo(std::size_t row) {
  const std::size_t first = std::min(row, keyRows_.rows().size() - kShownRows);
  putNumber(bytesOf(state.detFirstRow).first(kRowNumberDigits), static_cast<unsigned>(first + 1));
}

void Files::turnPage(Direction direction) {
  const std::size_t first = firstShownRow();
  // The inner min keeps the unsigned subtraction from wrapping: from index 3 with a step of 9, it
  // takes off 3 and lands on 0. Going forward, scrollTo does the limiting.
  scrollTo(direction == Direction::forward ? first + kScrollRows : first - std::min(first, kScrollRows));
  report.putCursorAt(task.cursor());
}

// Leaves the key rows alone, so that recall can use it without losing what they hold.
void Files::setDefaultValues() {
  values_ = filledWith<Values>(' ');
  values_.open = values_.enabled = letters.yes;
  values_.organisation = letters.keySequenced;
  values_.openMode = letters.normalMode;
  values_.converted = letters.no;
}

void Files::setDefaults() {
  setDefaultValues();
  keyRows_.clear();
  scrollTo(0);
}

void Files::loadValues(const FileDefinition& file) {
  // Blanked first because the branches below fill different fields: an alternate index leaves the
  // three sizes blank, and other organisations leave the base key number blank.
  values_ = filledWith<Values>(' ');
  showKey(file.key);
  putText(values_.path, file.path);
  const auto found = std::ranges::find(states_, file.state, &StateLetters::state);
  // A state that is not in the table is shown as the last entry, closed and unenabled.
  const StateLetters& shown = found == states_.end() ? states_.back() : *found;
  values_.open = shown.open;
  values_.enabled = shown.enabled;
  values_.organisation = organisations_.letterOf(file.organisation);
  values_.openMode = openModes_.letterOf(file.openMode);
  putText(values_.baseFile, file.baseFile);
  if (file.organisation == Organisation::alternateIndex) {
    putNumber(values_.baseKeyNumber, file.baseKeyNumber);
  } else {
    // Stored lengths include the prefix, but the screen shows them without it. With a prefix of 4,
    // a stored length of 104 would appear as 100.
    const unsigned prefix = Shape::of(file.organisation).prefix;
    putNumber(values_.recordLength, file.spec.recordLength - prefix);
    putNumber(values_.maxRecordLength, file.maxRecordLength - prefix);
    putNumber(values_.pageSize, file.spec.pageSize);
  }
  values_.converted = yesNo.letterOf(file.converted, letters.no);
  putText(values_.remoteSystem, file.remoteSystem);
  putText(values_.remoteName, file.remoteName);
  putText(values_.description, file.description);
}

void Files::load(const ResDefRecord& record) {
  loadValues(record.as<FileDefinition>());
  keyRows_.load(record.as<FileDefinition>());
  scrollTo(0);
}

// Rebuilds values_ but not the key rows. Those lie in the save area, and loading them again here
// would overwrite their contents.
void Files::recall() {
  if (const Found record = shownRecord()) return loadValues(record->as<FileDefinition>());
  setDefaultValues();
  // Has to follow the defaults, which blank the name and the group.
  showKey(entryKey());
}

void Files::discardTyping(const Found& current) {
  // The base class can restore the screen only from a record that still matches what was shown. If
  // the record is gone or has changed, the memory of it is dropped and an add begins.
  if (current && isAsShown(*current)) return GroupedTable::discardTyping(current);
  forgetShown();
  startAdd();
}

void Files::checkDeletable(const ResDefRecord& record) {
  // Judged by the start of the name alone, whatever the group: QRNABC would be refused.
  if (record.key.name.view().starts_with(kSystemPrefix)) report.refuse(kIsSystemFile);
}

void Files::erase(const ResDefRecord& held) {
  const auto isFile = [](const ResDefRecord& record) { return record.is<FileDefinition>(); };
  const auto isIndexOfHeld = [&held](const ResDefRecord& record) {
    // Reads the record as a file definition without testing its kind, so it is meant for records
    // that isFile accepts. The comparison is by name and ignores the group, so an index in another
    // group counts too.
    const auto& file = record.as<FileDefinition>();
    return file.organisation == Organisation::alternateIndex && file.baseFile.text() == held.key.name.text();
  };
  const Organisation organisation = held.as<FileDefinition>().organisation;
  const bool mayBeBase = organisation == Organisation::keySequenced || organisation == Organisation::entrySequenced;
  // The search runs from the first key, and only for the two organisations treated here as
  // possible bases. It must come before the deletion, or an index could be left pointing at a base
  // that is gone.
  if (mayBeBase && store.search(store.firstKey(), isFile, isIndexOfHeld)) return report.refuse(kIsBaseFile);
  store.deleteHeld();
}

extern "C" std::int32_t FILEEDIT(WJXEIBLK* block, void* commarea) { return runTable<Files>(block, commarea); }

}  // namespace kova::fileedit
