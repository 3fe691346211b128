/*
 * Holds what one transaction has put and erased, and lays it over the committed rows. note()
 * writes the new record to the spool and its keys to sorted indexes; find() and fetch() look there
 * first and ask the store for the rest; commit() passes the last state of each record number to a
 * single Commit. A number noted here hides the committed record of that number, also when it was
 * erased.
 */
#include "platform/filemgr/manager/changes.h"

#include <unistd.h>

#include "platform/filemgr/manager/refusal.h"

namespace kova::filemgr {
namespace {

constexpr std::size_t kSpoolMemory = 128 * 1024;

// Both directions leave out `range.from` itself: with entries 3, 5 and 8 and a start at 5, up
// gives 8 and down gives 3. The pointer leads into the set, so it lasts only until that entry is
// erased.
const Entry* firstIn(const std::set<Entry>& index, const Range& range) {
  const Entry* found = nullptr;
  if (range.direction == Direction::up) {
    if (const auto above = index.upper_bound(range.from); above != index.end()) found = &*above;
  } else if (const auto notBelow = index.lower_bound(range.from); notBelow != index.begin()) {
    found = &*std::prev(notBelow);
  }
  return found != nullptr && range.precedes(*found, range.to) ? found : nullptr;
}

}  // namespace

// Offsets count from the first byte ever added, so a place stays valid when its bytes move to the
// file. With 131,000 bytes in the tail, a record of 100 would pass 131,072: the tail is spilled,
// and the record gets offset 131,000.
Spool::Place Spool::add(ConstBytes record) {
  if (tail_.size() + record.size() > kSpoolMemory) spill();
  const Place place{spilled_ + tail_.size(), record.size()};
  tail_.insert(tail_.end(), record.begin(), record.end());
  return place;
}

RecordData Spool::get(Place place) const {
  RecordData record(place.length);
  // A spill moves the whole tail, so a record lies entirely in memory or entirely in the file.
  if (place.offset >= spilled_) {
    copyBytes(record, ConstBytes(tail_).subspan(place.offset - spilled_));
  } else {
    const ssize_t count =
        ::pread(::fileno(file_.get()), record.data(), record.size(), static_cast<off_t>(place.offset));
    require(count == std::ssize(record), FileStatus::ioError);
  }
  return record;
}

void Spool::spill() {
  if (!file_) file_.reset(std::tmpfile());
  requireSuccess(file_ != nullptr);
  const ssize_t count = ::pwrite(::fileno(file_.get()), tail_.data(), tail_.size(), static_cast<off_t>(spilled_));
  requireSuccess(count >= 0);
  // The counters change only after a full write, so a refusal here leaves the earlier places
  // readable.
  require(count == std::ssize(tail_), FileStatus::diskFull);
  spilled_ += tail_.size();
  tail_.clear();
}

std::optional<Row> Changes::find(Store& store, std::size_t key, Range range) {
  const auto changed = files_.find(store.id());
  if (changed == files_.end()) return store.find(key, std::move(range), nullptr);
  ChangedFile& file = changed->second;
  const Entry* own = firstIn(file.indexes[key], range);
  // The store need only look for something nearer. Going up with an own entry at C, a committed B
  // wins and a committed D is not reached.
  if (own != nullptr) range.to = *own;
  if (auto committed = store.find(key, std::move(range), &file.mask)) return committed;
  if (own == nullptr) return std::nullopt;
  // An entry in the index has a place in `records`, because note() takes out the entries of an
  // erased record.
  return Row{*own, spool_.get(*file.records.at(numberIn(*own)))};
}

std::optional<RecordData> Changes::fetch(Store& store, RecordNumber number) const {
  if (const auto changed = files_.find(store.id()); changed != files_.end()) {
    const auto& records = changed->second.records;
    if (const auto own = records.find(number); own != records.end()) {
      return own->second ? std::optional(spool_.get(*own->second)) : std::nullopt;
    }
  }
  return store.fetch(number);
}

void Changes::note(const std::shared_ptr<Store>& store, RecordNumber number, ConstBytes before, ConstBytes after) {
  const auto place = after.empty() ? std::nullopt : std::optional(spool_.add(after));
  ChangedFile& file = changedFile(store);
  file.records[number] = place;
  for (std::size_t i = 0; i < file.indexes.size(); ++i) {
    const auto entryOf = [&](ConstBytes record) {
      return record.empty() ? std::nullopt : store->keys()[i].entryOf(record, number);
    };
    // The old entry goes first: when a key is unchanged both entries are equal, and the reverse
    // order would lose it.
    if (const auto gone = entryOf(before)) file.indexes[i].erase(*gone);
    if (auto added = entryOf(after)) file.indexes[i].insert(std::move(*added));
  }
}

void Changes::commit() const {
  if (files_.empty()) return;
  std::vector<const Store*> stores;
  stores.reserve(files_.size());
  for (const auto& [id, file] : files_) stores.push_back(file.store.get());
  Commit commit(std::move(stores));
  // `index` matches the place in `stores` because both loops walk the map in the same order.
  for (std::size_t index = 0; const auto& [id, file] : files_) {
    for (const auto& [number, place] : file.records) {
      place ? commit.put(index, number, spool_.get(*place)) : commit.remove(index, number);
    }
    ++index;
  }
  commit.finish();
}

Changes::ChangedFile& Changes::changedFile(const std::shared_ptr<Store>& store) {
  if (const auto known = files_.find(store->id()); known != files_.end()) return known->second;
  require(files_.size() < Commit::kMaxFiles, FileStatus::tooManyFiles);
  ChangedFile& file = files_[store->id()];
  file.store = store;
  file.indexes.resize(store->keys().size());
  // The reference stays good because a map does not move its elements when others are added.
  file.mask.hides = [&records = file.records](RecordNumber number) { return records.contains(number); };
  return file;
}

}  // namespace kova::filemgr
