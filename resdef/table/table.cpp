/*
 * Supplies the default hooks and keeps the image of the record that the detail screen is about.
 * remember() stores that image, recall() loads the values from it again, and isAsShown() tells
 * whether a record still equals it in its significant part.
 */
#include "resdef/table/table.h"

namespace kova::table {

Table::Table(const Context& context)
    : Context(context),
      store(task, rules.kind, [this](const ResDefRecord& record) { return isEntry(record); }),
      letters(task.globalArea().letters) {}

bool Table::isEntry(const ResDefRecord& record) const { return !rules.variant || record.variant == *rules.variant; }

Found Table::lookUp(const EntryName& entry) { return store.find(entry.keyOf(rules.kind)); }

void Table::recall() {
  if (const Found record = shownRecord()) {
    load(*record);
  } else {
    setDefaults();
  }
}

void Table::discardTyping(const Found& current) {
  if (!current) return setDefaults();
  // This is compared before show(), which replaces the image and would make any record look
  // unchanged.
  const bool unchanged = isAsShown(*current);
  show(*current);
  if (unchanged && state.detailAction == Action::add) clearForAdd(Action::view);
}

void Table::restartAdd() {
  state.entryName = {};
  startAdd();
}

bool Table::isChange(const ResDefRecord& built, const ResDefRecord& stored) const {
  return !std::ranges::equal(significantPart(built), significantPart(stored));
}

Found Table::shownRecord() const {
  ResDefRecord record{};
  copyBytes(bytesOf(record), saved.image);
  // The kind tells whether the image holds a record of this table at all.
  return record.key.kind == rules.kind ? Found(record) : std::nullopt;
}

bool Table::isAsShown(const ResDefRecord& record) const {
  const Found shown = shownRecord();
  return shown && std::ranges::equal(significantPart(*shown), significantPart(record));
}

void Table::show(const ResDefRecord& record) {
  load(record);
  remember(record);
}

void Table::remember(const ResDefRecord& record) {
  state.entryName = EntryName::of(record.key);
  copyPadded(saved.image, significantPart(record));
  clearMarks();
  state.mapName = firstMap();
}

}  // namespace kova::table
