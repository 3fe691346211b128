/*
 * Reads and updates one table's entries in a file that other kinds of definition share. The
 * look-ups and pages run a browse through two filters: one ends it at the first record out of
 * range, the other skips records that are not wanted. Changes to a stored record go through
 * hold(), which reads it for update; a rewrite, a delete or release() then ends the hold, and
 * holding_ keeps track of it.
 */
#include "resdef/table/store.h"

#include <utility>

#include "resdef/command/browse.h"
#include "resdef/table/commarea.h"

namespace kova::table {
namespace {

using Browse = command::Browse<ResDefKey>;
using resdefs::kDataSetName;

constexpr Byte kHighest = 0xFF;

// Characters compare as unsigned bytes here, so 0xFF sorts last, as the keys filled with kHighest
// need.
bool isBelow(const ResDefKey& key, const ResDefKey& bound) { return asText(bytesOf(key)) < asText(bytesOf(bound)); }

// A key above `key` and below any other that is in use.
ResDefKey justAbove(ResDefKey key) {
  Byte& last = bytesOf(key).back();
  // A last byte of 0x41 becomes 0x42; 0xFF stays, since it would wrap to zero and put the key
  // below where it was.
  if (last != kHighest) ++last;
  return key;
}

Found next(Browse& browse) {
  ResDefRecord record{};
  return browse.next(record) ? Found(record) : std::nullopt;
}

Found previous(Browse& browse) {
  ResDefRecord record{};
  return browse.previous(record) ? Found(record) : std::nullopt;
}

// Leaves the browse on the record found.
Found advance(Browse& browse, const Store::Filter& inRange, const Store::Filter& wanted) {
  for (Found record = next(browse); record && inRange(*record); record = next(browse)) {
    if (wanted(*record)) return record;
  }
  return std::nullopt;
}

Store::Filter hasKey(const ResDefKey& key) {
  return [key](const ResDefRecord& record) { return record.key == key; };
}

bool any(const ResDefRecord&) { return true; }

}  // namespace

ResDefKey Store::firstKey() const { return {kind_, {}, {}}; }

ResDefKey Store::lastKey() const {
  auto key = filledWith<ResDefKey>(kHighest);
  key.kind = kind_;
  return key;
}

Found Store::search(const ResDefKey& from, const Filter& inRange, const Filter& wanted) {
  Browse browse(task_, kDataSetName, from);
  return advance(browse, inRange, wanted);
}

Found Store::find(const ResDefKey& key) { return search(key, hasKey(key), isEntry_); }
Found Store::findRecord(const ResDefKey& key) { return search(key, hasKey(key), any); }
Found Store::findRecordFrom(const ResDefKey& key) { return search(key, any, any); }

Found Store::findInAnyGroup(const ResDefKey& key) {
  const auto hasName = [&](const ResDefRecord& record) {
    return record.key.kind == key.kind && record.key.name == key.name;
  };
  return search({key.kind, key.name, {}}, hasName, isEntry_);
}

Store::Page Store::pageFrom(const ResDefKey& top) {
  Page page;
  page.rows.reserve(kPageRows);
  page.moreBefore = !keysBelow(top, 1).empty();
  const auto ofKind = [this](const ResDefRecord& record) { return record.key.kind == kind_; };
  Browse browse(task_, kDataSetName, top);
  while (const Found record = advance(browse, ofKind, isEntry_)) {
    // One entry more than fits is read, only to learn that it exists: with kPageRows rows in
    // place, the next entry sets the flag and is dropped.
    page.moreAfter = page.rows.size() == kPageRows;
    if (page.moreAfter) break;
    page.rows.push_back(*record);
  }
  return page;
}

ResDefKey Store::topOfPageEndingAt(const ResDefKey& bottom) {
  // The raised bound lets `bottom` itself count as below it. If a page had 3 rows, then among
  // entries A to E, bottom D would give D, C, B and so B as the top; bottom B would give only B
  // and A, and so firstKey().
  const std::vector<ResDefKey> keys = keysBelow(justAbove(bottom), kPageRows);
  return keys.size() < kPageRows ? firstKey() : keys.back();
}

std::vector<ResDefKey> Store::keysBelow(const ResDefKey& bound, std::size_t most) {
  std::optional<Browse> browse(std::in_place, task_, kDataSetName, bound);
  // With no record at or above the bound the browse cannot start there, so it starts at the end of
  // the file and reads back.
  if (!browse->started()) browse.emplace(task_, kDataSetName, filledWith<ResDefKey>(kHighest));

  std::vector<ResDefKey> keys;
  while (keys.size() < most) {
    const Found record = previous(*browse);
    if (!record || isBelow(record->key, firstKey())) break;
    // The first records read back may be the bound itself or lie above it, even in another kind.
    // They are skipped, and only a record below the kind ends the loop.
    if (record->key.kind == kind_ && isBelow(record->key, bound) && isEntry_(*record)) keys.push_back(record->key);
  }
  return keys;
}

Found Store::hold(const ResDefKey& key, const Filter& wanted) {
  const Filter& isMeant = wanted ? wanted : isEntry_;
  release();
  Browse browse(task_, kDataSetName, key);
  if (!advance(browse, hasKey(key), isMeant)) return std::nullopt;

  ResDefRecord record{};
  // The record may have gone since the browse found it; notFnd then leaves holding_ false, and the
  // caller gets nothing.
  holding_ = task_.read(kDataSetName, key, record, {.hold = true}, Condition::notFnd).ok();

  // While this task waited, another may have deleted the record and left its twin.
  if (holding_ && !isMeant(record)) release();
  return holding_ ? Found(record) : std::nullopt;
}

void Store::release() {
  // Clearing the flag here makes a second call do nothing, so callers need not ask whether a
  // record is held.
  if (std::exchange(holding_, false)) task_.unlock(kDataSetName);
}

bool Store::write(const ResDefRecord& record) {
  return task_.write(kDataSetName, record.key, record.stored(), Condition::dupRec) == Condition::normal;
}

void Store::rewriteHeld(const ResDefRecord& record) {
  task_.rewrite(kDataSetName, record.stored());
  holding_ = false;
}

void Store::deleteHeld() {
  task_.deleteHeld(kDataSetName);
  holding_ = false;
}

}  // namespace kova::table
