// The list of conversion entries, and its entry fields.
#include <utility>

#include "resdef/convedit/conversions.h"

namespace kova::convedit {

using namespace table;

bool Conversions::isEntry(const ResDefRecord& record) const {
  return !isHeader(record.key) || fieldsOf(record).count > 0;
}

void Conversions::layOutList(Screen& screen) {
  auto& map = screen.use<maps::ConversionList>();
  for (std::size_t row = 0; row < kPageRows; ++row) {
    screen.input(rowMarks[row], map.rows[row].mark);
    screen.output(rows_[row].key.type, map.rows[row].type);
    screen.output(rows_[row].key.name, map.rows[row].name);
    screen.output(rows_[row].key.entry, map.rows[row].entry);
    screen.output(rows_[row].value, map.rows[row].value);
  }
  screen.input(entryFields_.type, map.type);
  screen.input(entryFields_.name, map.name);
  screen.input(entryFields_.entry, map.entry);
}

void Conversions::showRow(std::size_t row, const ResDefRecord* record) {
  // Cleared first, so a row without a record, or without a value, shows nothing left over from an
  // earlier page.
  ListRow& shown = rows_[row] = {};
  if (record == nullptr) return;
  shown.key = KeyText::of(record->key, letters);
  if (isSelection(record->key)) {
    putText(shown.value, valueText(record->as<resdefs::ConversionSelection>(), shown.value.size()));
  }
}

// An empty type is the sign of a row that showRow left blank. Otherwise the key is rebuilt from
// the displayed text.
std::optional<ResDefKey> Conversions::keyOfRow(std::size_t row) const {
  return rows_[row].key.type.empty() ? std::nullopt : std::optional(rows_[row].key.key(letters));
}

Found Conversions::namedEntry() {
  KeyText named = entryFields_;
  // Works on a copy, so the '*' that stands for a blank name does not appear in the screen field.
  if (named.name.empty()) named.name = "*";

  // The header is named by its letter or by all three digits; a mere 0 is no entry.
  if (numberIn(named.entry) == 0U && named.entry != ConversionKey::kHeaderEntry) named.entry = "";
  // A name alone does not name an entry: without a type and without a usable entry number the
  // fields count as empty, and nothing is reported.
  if (named.type.empty() && !named.entryNumber(letters)) return std::nullopt;

  Found found = store.find(named.key(letters));
  if (!report.require(found.has_value(), entryFields_.type, rules.messages.notFound)) {
    report.mark(entryFields_.name);
    report.mark(entryFields_.entry);
  }
  return found;
}

// The header's type is checked even for an incomplete key. The store is asked about the default
// entry and about duplicates only once type, name and entry are all there. The name is returned
// even after a fault, so the outcome has to be read from the report.
EntryName Conversions::entryToAdd() {
  KeyText& named = entryFields_;
  const ResDefKey key = named.key(letters);
  const bool isWhole = !named.type.empty() && !named.name.empty() && named.entryNumber(letters);
  if (report.require(!isHeader(key) || named.type == kFileType, named.entry, kHeaderForFilesOnly) && isWhole &&
      report.require(!lacksDefaultEntry(key), named.entry, kNoDefaultEntry)) {
    report.require(!isTaken(key), named.entry, rules.messages.exists);
  }
  return EntryName::of(key);
}

// Reading also empties the fields, so a second call would yield a blank key.
ResDefKey Conversions::takeSearchKey() { return std::exchange(entryFields_, {}).key(letters); }

// The default entry is exempt from its own rule. A table thus has to get its default entry first,
// and the header and the selections can follow.
bool Conversions::lacksDefaultEntry(const ResDefKey& key) {
  return !isDefault(key) && !isTaken(siblingOf(key, ConversionKey::kDefaultEntry));
}

}  // namespace kova::convedit
