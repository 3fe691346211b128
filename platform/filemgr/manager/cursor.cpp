/*
 * Moves one position through a file as a party's transaction sees it, and turns inserts, updates
 * and erasures into holds and notes in that party's Changes. A successful read ends in moveTo(),
 * which remembers key, number, bytes and index entry together. An update or erasure compares the
 * remembered bytes with the record as it now stands, and refuses with a conflict if they differ.
 * The cursor moves only after Party::perform has returned, so a refused change leaves it where it
 * was.
 */
#include "platform/filemgr/manager/cursor.h"

#include "platform/filemgr/manager/refusal.h"

namespace kova::filemgr {

bool Cursor::get(Party& party, Operation seek, std::size_t key, std::string_view value, bool withHold) {
  const Range range = rangeFor(seek, key, value);
  // Cleared only after rangeFor(), so a seek refused for want of a position keeps the current
  // record.
  number_ = 0;
  std::optional<Row> row = party.changes().find(*store_, key, range);
  // The last holder may have changed or erased the record, so only one that is found again while held will do.
  for (RecordNumber held = 0; withHold && row && numberIn(row->entry) != held;) {
    held = numberIn(row->entry);
    party.holdForRead(handle_, recordHold(store_->id(), held));
    row = party.changes().find(*store_, key, range);
  }
  if (row) {
    moveTo(key, numberIn(row->entry), std::move(row->data));
    // The entry worked out from the record's bytes must be the one the search found; otherwise
    // index and record disagree.
    require(position_ == row->entry, FileStatus::ioError);
  } else if (withHold) {
    // The loop may have taken a hold on a record that then vanished.
    party.releaseRead(handle_);
  }
  return row.has_value();
}

bool Cursor::getByNumber(Party& party, RecordNumber number, std::size_t key, bool withHold) {
  number_ = 0;
  std::optional<RecordData> record = party.changes().fetch(*store_, number);
  if (record && withHold) {
    party.holdForRead(handle_, recordHold(store_->id(), number));
    // The number names the record, so one more fetch under the hold is enough; no other record can
    // take its place as in get().
    record = party.changes().fetch(*store_, number);
  }
  if (record) {
    moveTo(key, number, std::move(*record));
  } else if (withHold) {
    party.releaseRead(handle_);
  }
  return record.has_value();
}

RecordNumber Cursor::number() const {
  require(number_ != 0, FileStatus::noPosition);
  return number_;
}

void Cursor::insert(Party& party, std::size_t key, ConstBytes record) {
  requireWritable();
  require(admitsLength(store_->layout(), record.size()), FileStatus::badRecordLength);
  RecordNumber number = 0;
  party.perform([&] {
    // Keys come before the number, so a duplicate is refused before a number is claimed, and the
    // note comes last, when nothing is left to refuse but the note itself.
    claimKeys(party, {}, record);
    number = claimNumber(party);
    party.changes().note(store_, number, {}, record);
  });
  moveTo(key, number, {record.begin(), record.end()});
}

void Cursor::update(Party& party, ConstBytes record) {
  require(admitsLength(store_->layout(), record.size()), FileStatus::badRecordLength);
  replaceCurrent(party, record);
  moveTo(key_, number_, {record.begin(), record.end()});
}

void Cursor::erase(Party& party) {
  replaceCurrent(party, {});
  number_ = 0;
}

// Entries sort by value, then number. With value B on records 4 and 9, getGreater starts above the
// highest number and skips both, while getGreaterOrEqual starts at number 0 and finds 4. Downward
// it is the mirror image: getLess skips both and getLessOrEqual finds 9.
Range Cursor::rangeFor(Operation seek, std::size_t key, std::string_view value) const {
  const Key& index = store_->keys()[key];
  switch (seek) {
    case Operation::getEqual: return index.equalTo(value);
    case Operation::getGreater: return index.beyond(index.entry(value, kHighestNumber), Direction::up);
    case Operation::getGreaterOrEqual: return index.beyond(index.entry(value, 0), Direction::up);
    case Operation::getLess: return index.beyond(index.entry(value, 0), Direction::down);
    case Operation::getLessOrEqual: return index.beyond(index.entry(value, kHighestNumber), Direction::down);
    case Operation::getFirst: return index.whole(Direction::up);
    case Operation::getLast: return index.whole(Direction::down);
    default:
      require(position_.has_value(), FileStatus::noPosition);
      // The position is an entry in one key's index and means nothing in another's.
      require(key == key_, FileStatus::differentKeyNumber);
      return index.beyond(*position_, seek == Operation::getNext ? Direction::up : Direction::down);
  }
}

void Cursor::moveTo(std::size_t key, RecordNumber number, RecordData record) {
  key_ = key;
  number_ = number;
  record_ = std::move(record);
  // Uses `record_`, as `record` has been moved from. A record without an entry in this index
  // leaves no position, so a following getNext is refused.
  position_ = store_->keys()[key].entryOf(record_, number);
}

void Cursor::requireWritable() const { require(mode_ != OpenMode::readOnly, FileStatus::readOnly); }

// Other processes number their uncommitted records too: a number is free when it can be held and, being held,
// is still above every committed one.
RecordNumber Cursor::claimNumber(Party& party) {
  for (;;) {
    const RecordNumber number = store_->proposeNumber();
    if (!party.tryKeep(recordHold(store_->id(), number))) continue;
    if (number > store_->highestCommitted()) return number;
    // For example, 12 is held, but another process has meanwhile committed up to 12: it is given
    // up and a new number proposed.
    party.giveUp(recordHold(store_->id(), number));
  }
}

// Whoever gives a record a unique key holds that key until the commit, so that a commit cannot clash.
void Cursor::claimKeys(Party& party, ConstBytes before, ConstBytes after) {
  for (std::size_t i = 0; i < store_->keys().size(); ++i) {
    const Key& key = store_->keys()[i];
    const std::string value = key.valueOf(after);
    // An unchanged value is passed over; otherwise the search below would find the record itself
    // and call it a duplicate.
    if (!before.empty() && key.valueOf(before) == value) continue;
    require(before.empty() || key.modifiable(), FileStatus::keyNotModifiable);
    // A record that has no entry in this index cannot clash there. The 0 stands for a number not
    // yet claimed.
    if (!key.unique() || !key.entryOf(after, 0)) continue;
    party.keep(keyHold(store_->id(), i, value));
    // Looked up only once the value is held; the other way round, someone could commit the same
    // value in between.
    require(!party.changes().find(*store_, i, key.equalTo(value)), FileStatus::duplicateKey);
  }
}

void Cursor::replaceCurrent(Party& party, ConstBytes after) {
  requireWritable();
  const RecordNumber current = number();
  party.perform([&] {
    party.keep(recordHold(store_->id(), current));
    // An erased record fetches as nothing, which also differs from `record_` and so counts as a
    // conflict.
    require(party.changes().fetch(*store_, current) == record_, FileStatus::conflict);
    if (!after.empty()) claimKeys(party, record_, after);
    party.changes().note(store_, current, record_, after);
  });
  // A refusal leaves by exception before this line, so the read hold is given up only after a
  // change that went through.
  party.releaseRead(handle_);
}

}  // namespace kova::filemgr
