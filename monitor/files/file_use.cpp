/*
 * Carries out one task's record commands on one data set: a search runs on a cursor of its own,
 * and recordAt turns the stored bytes into a FileRecord. A cursor outlives its command in two
 * cases: in held_, from readForUpdate to the rewrite or eraseHeld that needs it, and in browses_,
 * until endBrowse. The searches share buffer_, so a later read overwrites the record data given
 * out before. Inserts, updates and erasures pass through noteChange, which sets the flag that
 * keeps the object from being idle.
 */
#include "monitor/files/file_use.h"

#include <algorithm>

#include "monitor/core/task.h"
#include "monitor/files/data_commands.h"

namespace kova::monitor {
namespace {

using filemgr::FileStatus;
using filemgr::Hold;
using filemgr::KeyedFile;
using filemgr::Seek;

// An empty key would pass the count below, 0 being equal to 0, so it is told apart first and the
// number decides.
bool namesTheEnd(const Search& search) {
  if (search.key.empty()) return search.number == 0xFFFFFFFF;
  return std::ranges::count(search.key, '\xFF') == std::ssize(search.key);
}

}  // namespace

FileUse::FileUse(Task& task, InstalledFiles& files, Name<8> name, filemgr::ClientId client, Bytes buffer)
    : task_(task), files_(files), dataSet_(files.enter(name, task.number())), client_(client), buffer_(buffer) {}

// The data file must be let go before anybody hears that it is closed.
FileUse::~FileUse() {
  // Taken now, because leave needs the name after the data set is let go. Cursors go before the
  // data set, and leave comes last, since it may wake a task that waits for the close.
  const Name<8> name = dataSet_->name();
  held_.reset();
  browses_.clear();
  dataSet_.reset();
  files_.leave(name, task_.number());
}

std::optional<FileRecord> FileUse::read(const Search& search) {
  const Cursor cursor = newCursor();
  const auto stored = locate(*cursor, search, Hold::no);
  return stored ? std::optional(recordAt(*cursor, *stored)) : std::nullopt;
}

std::optional<FileRecord> FileUse::readForUpdate(const Search& search) {
  refuseUnless(!dataSet_->isReadOnly(), Condition::invReq);
  Cursor cursor = newCursor();
  const auto stored = hold(*cursor, search);
  if (!stored) return std::nullopt;
  FileRecord record = recordAt(*cursor, *stored);
  // Replaces the cursor of the record held before. The new one stays where it is, since update and
  // erase act on the record it stands on.
  held_ = std::move(cursor);
  heldNumber_ = record.number;
  return record;
}

std::uint32_t FileUse::write(const Search& id, ConstBytes record) {
  refuseUnless(dataSet_->admitsLength(record.size()), Condition::lengErr);
  const std::vector<Byte> stored = dataSet_->stored(record, id.number);
  if (dataSet_->recordId() == RecordId::key) {
    const std::string key = dataSet_->keyIn(stored);
    // The key inside the record must agree with the one in the command: ABC against ABCD gives
    // lengErr, ABC against ABD gives invReq.
    refuseUnless(key.size() == id.key.size(), Condition::lengErr);
    refuseUnless(key == id.key, Condition::invReq);
  } else if (dataSet_->recordId() == RecordId::recordNumber) {
    refuseUnless(id.number != 0 && !namesTheEnd(id), Condition::invReq);
  }
  const Cursor cursor = newCursor();
  if (dataSet_->holdsDefinitions()) refuseEqualDefinition(*cursor, record);
  noteChange(cursor->insert(stored));
  // The file manager's numbers run one ahead of byte addresses, so address 100 is number 101.
  // locate adds the one, and recordAt takes it off again.
  return cursor->number() - 1;
}

void FileUse::rewrite(ConstBytes record) {
  refuseUnless(held_ != nullptr, Condition::invReq);
  refuseUnless(dataSet_->admitsLength(record.size()), Condition::lengErr);
  // The hold is given up only after noteChange returns, so a refused update leaves the record
  // held.
  noteChange(held_->update(dataSet_->stored(record, heldNumber_)));
  held_.reset();
}

void FileUse::eraseHeld() {
  refuseUnless(held_ != nullptr && !dataSet_->isEntrySequenced(), Condition::invReq);
  noteChange(held_->erase());
  held_.reset();
}

std::size_t FileUse::erase(const Search& search) {
  refuseUnless(!dataSet_->isEntrySequenced() && !dataSet_->isReadOnly(), Condition::invReq);
  const Cursor cursor = newCursor();
  std::size_t count = 0;
  // Without a generic key this runs at most once. With one, each round searches afresh from the
  // prefix: for AB over AB1, AB2 and B1 it erases two records, and the third search finds no
  // match.
  while ((count == 0 || search.generic) && hold(*cursor, search)) {
    noteChange(cursor->erase());
    ++count;
  }
  return count;
}

bool FileUse::startBrowse(std::uint16_t id, const Search& search) {
  refuseUnless(!browses_.contains(id), Condition::invReq);
  auto started = browseFrom(search);
  if (started) browses_.emplace(id, std::move(*started));
  return started.has_value();
}

bool FileUse::resetBrowse(std::uint16_t id, const Search& search) {
  Browse& running = browse(id);
  // The new position is found before the old one is touched, so a search that finds nothing leaves
  // the browse where it was.
  auto started = browseFrom(search);
  if (started) running = std::move(*started);
  return started.has_value();
}

// The first read of a browse, and the first after a turn, give the record that it stands on.
std::optional<FileRecord> FileUse::step(std::uint16_t id, Seek direction) {
  Browse& running = browse(id);
  KeyedFile& cursor = *running.cursor;
  std::optional<ConstBytes> stored;
  // Place 0 is the end of the file: going forwards gives nothing there, going backwards starts
  // with the last record.
  if (running.place == 0) {
    if (direction == Seek::previous) stored = checked(cursor.read(Seek::last, {}, buffer_));
  } else {
    // An empty going differs from both directions, which makes the first read give the record
    // found by the search. On B of A, B, C, the steps next, next, previous, previous give B, C, C,
    // B. If the record has gone meanwhile, the read below moves on instead.
    if (running.going != direction) stored = checked(cursor.readByNumber(running.place, buffer_));
    if (!stored) stored = checked(cursor.read(direction, {}, buffer_));
  }
  // Set even when nothing was found, while place stays: after next has run past the last record,
  // previous gives that record again.
  running.going = direction;
  if (!stored) return std::nullopt;
  running.place = cursor.number();
  return recordAt(cursor, *stored);
}

void FileUse::endBrowse(std::uint16_t id) { refuseUnless(browses_.erase(id) != 0, Condition::invReq); }

FileUse::Cursor FileUse::newCursor() {
  auto cursor = std::make_unique<KeyedFile>(client_);
  check(task_, dataSet_->openCursor(*cursor), dataSet_->path());
  return cursor;
}

std::optional<ConstBytes> FileUse::checked(const filemgr::Found& found) {
  // A record that is not there becomes an empty result for the caller to judge; any other status
  // goes to check.
  if (found.missing() || found.status == FileStatus::badRecordNumber) return std::nullopt;
  check(task_, found.status, dataSet_->path());
  return found.record;
}

std::optional<ConstBytes> FileUse::locate(KeyedFile& cursor, const Search& search, Hold hold) {
  switch (dataSet_->recordId()) {
    case RecordId::recordNumber: {
      const Le32 key = search.number;
      return checked(cursor.read(search.orNext ? Seek::greaterOrEqual : Seek::equal, bytesOf(key), buffer_, hold));
    }
    case RecordId::byteAddress:
      if (search.number == 0) return checked(cursor.readFirst(buffer_, hold));
      return checked(cursor.readByNumber(search.number + 1, buffer_, hold));
    default: return locateKey(cursor, search, hold);
  }
}

std::optional<ConstBytes> FileUse::locateKey(KeyedFile& cursor, const Search& search, Hold hold) {
  const Seek seek = search.orNext || search.generic ? Seek::greaterOrEqual : Seek::equal;
  const auto matching = [&](Hold how) {
    const auto stored = checked(cursor.read(seek, asBytes(search.key), buffer_, how));
    // The seek for a generic key may land beyond the prefix: AB can lead to AC1, which is turned
    // down here. With orNext, whatever comes next is accepted.
    return search.orNext || asText(cursor.key()).starts_with(search.key) ? stored : std::nullopt;
  };
  // A generic key may lead to a record that it does not match, and that one's holder is not worth waiting for.
  if (hold == Hold::yes && search.generic && !matching(Hold::no)) return std::nullopt;
  // The match is tested again with the hold, since the file may have changed between the two
  // reads.
  return matching(hold);
}

std::optional<ConstBytes> FileUse::hold(KeyedFile& cursor, const Search& search) {
  const bool wholeKey = dataSet_->recordId() == RecordId::key && !search.generic;
  // A key alone cannot tell equal keys apart, so a browse that has read a record with this key
  // decides, and that record is held by its number.
  for (const auto& [id, running] : browses_) {
    if (!wholeKey || !running.going || !asText(running.cursor->key()).starts_with(search.key)) continue;
    const auto stored = checked(cursor.readByNumber(running.place, buffer_, Hold::yes));
    // The test above also lets longer keys through, so the whole key is compared here.
    if (stored && dataSet_->keyIn(*stored) == search.key) return stored;
  }
  return locate(cursor, search, Hold::yes);
}

FileRecord FileUse::recordAt(KeyedFile& cursor, ConstBytes stored) {
  FileRecord record{.data = dataSet_->dataIn(stored), .key = dataSet_->keyIn(stored)};
  switch (dataSet_->recordId()) {
    case RecordId::recordNumber: record.number = *recordIn<Le32>(cursor.key()); break;
    case RecordId::byteAddress: record.number = cursor.number() - 1; break;
    default: record.equalKeyFollows = dataSet_->isAlternate() && equalKeyFollows(cursor.number(), record.key);
  }
  return record;
}

bool FileUse::equalKeyFollows(std::uint32_t place, const std::string& key) {
  // A cursor of its own, so that the caller's keeps its position.
  const Cursor cursor = newCursor();
  const filemgr::Found last = cursor->read(Seek::lessOrEqual, asBytes(key), {});
  // Only the position matters, so the buffer is empty and truncated means that a record was found.
  // If places 5 and 9 share a key, the answer is true from 5 and false from 9.
  return last.status == FileStatus::truncated && cursor->number() > place && asText(cursor->key()).starts_with(key);
}

// The definitions file admits equal keys only so that a terminal and a connection can share one.
void FileUse::refuseEqualDefinition(KeyedFile& cursor, ConstBytes record) {
  ResDefRecord added{};
  copyBytes(bytesOf(added), record);
  // The key is held before the reading starts, and write inserts only after this check.
  check(task_, cursor.holdKey(bytesOf(added.key)), dataSet_->path());
  for (auto stored = checked(cursor.read(bytesOf(added.key), buffer_)); stored;
       stored = checked(cursor.readNext(buffer_))) {
    const ResDefRecord& present = *recordIn<ResDefRecord>(buffer_);
    if (present.key != added.key) break;
    // Tested against each record with the same key: a terminal may join one of another variant,
    // but not one of its own.
    refuseUnless(added.key.kind == resdefs::Kind::terminal && present.variant != added.variant, Condition::dupRec);
  }
}

void FileUse::noteChange(FileStatus status) {
  check(task_, status, dataSet_->path());
  changed_ = true;
}

std::optional<FileUse::Browse> FileUse::browseFrom(const Search& search) {
  Browse started{newCursor()};
  // No record is read here, and place stays 0, which step takes for the end.
  if (namesTheEnd(search)) return started;
  if (!locate(*started.cursor, search, Hold::no)) return std::nullopt;
  started.place = started.cursor->number();
  return started;
}

FileUse::Browse& FileUse::browse(std::uint16_t id) {
  const auto found = browses_.find(id);
  refuseUnless(found != browses_.end(), Condition::invReq);
  return found->second;
}

}  // namespace kova::monitor
