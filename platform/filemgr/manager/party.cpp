/*
 * Keeps a client's holds in step with its changes. Holds for changes gather in kept_ and end with
 * the transaction, while reads_ has at most one per open file. A key may be in both, so release
 * gives the table only those that neither still names. The party joins the table at its first hold
 * and leaves after its last.
 */
#include "platform/filemgr/manager/party.h"

#include <algorithm>
#include <utility>

#include "platform/filemgr/manager/refusal.h"

namespace kova::filemgr {
namespace {

HoldKey hashOf(FileId file, std::string_view what) {
  const std::string name = std::to_string(file.device) + ':' + std::to_string(file.inode) + ':' + std::string(what);
  // 0 marks a free slot in the table, so a hash of 0 becomes 1.
  return std::max<HoldKey>(std::hash<std::string>()(name), 1);
}

}  // namespace

HoldKey recordHold(FileId file, RecordNumber number) { return hashOf(file, std::to_string(number)); }

HoldKey keyHold(FileId file, std::size_t key, std::string_view value) {
  // The '=' keeps these names apart from those of records, which are digits alone.
  return hashOf(file, std::to_string(key) + '=' + std::string(value));
}

void Party::begin() {
  require(!inTransaction_, FileStatus::transactionActive);
  inTransaction_ = true;
}

void Party::commit() {
  try {
    changes_.commit();
  } catch (...) {
    abort();
    throw;
  }
  // The changes are written by now, so this only clears them and ends the holds.
  abort();
}

void Party::abort() {
  inTransaction_ = false;
  // Moves the read holds in with the others, so that dropChanges ends them all in one release.
  for (const auto& [file, key] : std::exchange(reads_, {})) kept_.insert(key);
  dropChanges();
}

void Party::perform(const std::function<void()>& change) {
  if (inTransaction_) return change();
  try {
    change();
    changes_.commit();
  } catch (...) {
    dropChanges();
    throw;
  }
  dropChanges();
}

void Party::keep(HoldKey key) {
  if (!holds(key)) table_.hold(owner(), key, interrupted_);
  kept_.insert(key);
}

bool Party::tryKeep(HoldKey key) {
  if (!table_.tryHold(owner(), key)) return false;
  kept_.insert(key);
  return true;
}

void Party::giveUp(HoldKey key) {
  kept_.erase(key);
  release({key});
}

void Party::holdForRead(Handle file, HoldKey key) {
  if (const auto held = reads_.find(file); held != reads_.end() && held->second == key) return;
  // The old hold goes before the wait for the new one, so a file never has two.
  releaseRead(file);
  if (!holds(key)) table_.hold(owner(), key, interrupted_);
  reads_[file] = key;
}

void Party::releaseRead(Handle file) {
  if (const auto held = reads_.extract(file)) release({held.mapped()});
}

bool Party::holds(HoldKey key) const {
  return kept_.contains(key) || std::ranges::any_of(reads_, [&](const auto& read) { return read.second == key; });
}

HoldTable::Owner Party::owner() {
  if (!owner_) owner_ = table_.join();
  return *owner_;
}

void Party::dropChanges() {
  changes_ = Changes();
  // Emptied first, as release spares any key that kept_ still contains.
  const auto kept = std::exchange(kept_, {});
  release({kept.begin(), kept.end()});
}

// Lets go of those of the keys that are no longer held for another reason.
void Party::release(std::vector<HoldKey> keys) {
  if (!owner_) return;
  std::erase_if(keys, [&](HoldKey key) { return holds(key); });
  if (!keys.empty()) table_.release(*owner_, keys);
  if (kept_.empty() && reads_.empty()) table_.leave(*std::exchange(owner_, std::nullopt));
}

}  // namespace kova::filemgr
