// A client as the manager knows it: its transaction and its holds. One thread at a time, but for interrupt().
#pragma once

#include <unordered_set>

#include "platform/filemgr/manager/changes.h"
#include "platform/filemgr/manager/hold_table.h"

namespace kova::filemgr {

using Handle = std::uint32_t;

HoldKey recordHold(FileId file, RecordNumber number);
HoldKey keyHold(FileId file, std::size_t key, std::string_view value);

class Party {
 public:
  explicit Party(HoldTable& table) : table_(table) {}

  [[nodiscard]] bool inTransaction() const { return inTransaction_; }
  Changes& changes() { return changes_; }

  void begin();

  // Both end every hold. A commit that fails is an abort.
  void commit();
  void abort();

  // Runs `change` inside the transaction, or as a transaction of its own that leaves the holds of reads alone.
  void perform(const std::function<void()>& change);

  // Holds that last until the changes are committed or undone.
  void keep(HoldKey key);

  // Fails at once when anybody has the hold, this party too.
  bool tryKeep(HoldKey key);
  void giveUp(HoldKey key);

  // The one hold that each open file may have for a read.
  void holdForRead(Handle file, HoldKey key);
  void releaseRead(Handle file);

  void interrupt() { interrupted_ = true; }

 private:
  [[nodiscard]] bool holds(HoldKey key) const;
  HoldTable::Owner owner();
  void dropChanges();
  void release(std::vector<HoldKey> keys);

  HoldTable& table_;
  std::optional<HoldTable::Owner> owner_;
  std::unordered_set<HoldKey> kept_;
  std::map<Handle, HoldKey> reads_;
  Changes changes_;
  bool inTransaction_ = false;
  std::atomic<bool> interrupted_ = false;
};

}  // namespace kova::filemgr
