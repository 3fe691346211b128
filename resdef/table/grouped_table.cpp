/*
 * Supplies what tables have in common whose entries are identified by name and group. It looks
 * entries up, fills and reads the list rows and the entry line, and compares the key on the detail
 * screen with stored records. Keys for the file are built through makeKey, and faults go to the
 * shared report, which callers have to consult where a returned value alone does not show them.
 */
#include "resdef/table/grouped_table.h"

#include <utility>

namespace kova::table {
namespace {

constexpr resdefs::Group kNoGroup = "*";

}  // namespace

Found GroupedTable::lookUp(const EntryName& entry) {
  const ResDefKey given = entry.keyOf(rules.kind);
  ResDefKey key = resdefs::makeKey(rules.kind, given.name.view(), given.group);
  // A blank group searches all groups, while an asterisk asks for the entry stored without one.
  // The blank test must come first, since the asterisk is turned into a blank group below it.
  if (key.group.isBlank()) return store.findInAnyGroup(key);
  if (key.group == kNoGroup) key.group = "";
  return store.find(key);
}

void GroupedTable::showRow(std::size_t row, const ResDefRecord* record) {
  // Cleared in any case, so a row without a record has an empty name and keyOfRow returns nothing
  // for it.
  rows_[row] = {};
  if (record == nullptr) return;
  rows_[row].name = Name<8>(record->key.name);
  rows_[row].group = record->key.group;
  putText(rows_[row].description, bytesOf(*record).subspan(rules.descriptionOffset));
}

std::optional<ResDefKey> GroupedTable::keyOfRow(std::size_t row) const {
  return rows_[row].name.empty() ? std::nullopt : std::optional(keyOf(rows_[row]));
}

// An empty line passes. A name without a group passes except for an add, and a group without a
// name is refused. An asterisk as group is exempt from the name rule except for add and search.
void GroupedTable::checkEntryFields(Action action) {
  const Messages& messages = rules.messages;
  if (entry_.group.empty()) {
    report.require(entry_.name.empty() || action != Action::add, entry_.group, messages.groupMissing, Video::reverse);
  } else if (report.require(!entry_.name.empty(), entry_.name, messages.nameMissing, Video::reverse)) {
    const bool namesNoGroup = entry_.group == kNoGroup && action != Action::add && action != Action::search;
    report.require(namesNoGroup || isNameInAnyCase(entry_.group), entry_.group, messages.badGroup, rules.badGroupVideo);
  }
}

Found GroupedTable::namedEntry() {
  // No name is not a fault: the result is empty and nothing is reported. Only a name that was
  // given and not found gets a message.
  if (entry_.name.empty()) return std::nullopt;
  Found found = lookUp(EntryName::of(keyOf(entry_)));
  if (!report.require(found.has_value(), entry_.name, rules.messages.notFound) && !entry_.group.empty()) {
    report.mark(entry_.group);
  }
  return found;
}

// The name is returned even if it is already taken, so the caller must look at the report before
// going on.
EntryName GroupedTable::entryToAdd() {
  if (!entry_.name.empty() && isTaken(keyOf(entry_))) {
    report.fail(entry_.name, rules.messages.exists);
    if (rules.variant) report.mark(entry_.group);
  }
  return EntryName::of(keyOf(entry_));
}

// Reading the entry line also empties it.
ResDefKey GroupedTable::takeSearchKey() { return keyOf(std::exchange(entry_, {})); }

void GroupedTable::startAdd() {
  setDefaults();
  showKey(entryKey());
}

// The name may be display-only, so it has to outlive a lost save area.
void GroupedTable::recall() {
  Table::recall();
  if (!shownRecord()) showKey(entryKey());
}

ResDefKey GroupedTable::keyOnScreen() {
  return resdefs::makeKey(rules.kind, asText(nameField()), resdefs::Group(asText(groupField())));
}

void GroupedTable::showKey(const ResDefKey& key) {
  putText(nameField(), key.name);
  putText(groupField(), key.group);
}

bool GroupedTable::checkGroup(MessageId missing, MessageId malformed, Video video) {
  const Value group = groupField();
  return report.require(!isEmpty(group), group, missing, video) &&
         report.require(isNameInAnyCase(group), group, malformed, video);
}

Found GroupedTable::otherOwnerOfKey() {
  const ResDefKey key = keyOnScreen();
  // A key left as it was belongs to the entry on the screen, so it is no clash.
  return key == entryKey() ? std::nullopt : store.findRecord(key);
}

GroupedTable::Connection GroupedTable::findConnection(Name<4> name) {
  const ResDefKey key = resdefs::makeKey(resdefs::Kind::terminal, name.view(), {});
  const Found first = store.findRecordFrom(key);
  if (!first) return Connection::endOfFile;
  // The search returns the next record if there is no match, so kind and name are compared: asking
  // for T001 and getting T002 means missing. The group is not compared; the first record of that
  // name decides.
  if (first->key.kind != key.kind || first->key.name != key.name) return Connection::missing;
  return first->variant == resdefs::Variant::connection ? Connection::found : Connection::otherRecord;
}

ResDefKey GroupedTable::keyOf(const Row& row) const {
  return resdefs::makeKey(rules.kind, row.name.text(), resdefs::Group(row.group.text()));
}

}  // namespace kova::table
