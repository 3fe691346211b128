// One opening of a keyed file: a position, a current record, and the reads and changes made there.
// Callers take `mutex` around every use of the position.
#pragma once

#include "platform/filemgr/manager/party.h"

namespace kova::filemgr {

class Cursor {
 public:
  Cursor(Handle handle, std::shared_ptr<Store> store, OpenMode mode)
      : handle_(handle), store_(std::move(store)), mode_(mode) {}

  std::mutex mutex;

  [[nodiscard]] const std::shared_ptr<Store>& store() const { return store_; }
  [[nodiscard]] OpenMode mode() const { return mode_; }

  // These tell whether there is such a record. If not, the position stays and there is no current record.
  bool get(Party& party, Operation seek, std::size_t key, std::string_view value, bool withHold);
  bool getByNumber(Party& party, RecordNumber number, std::size_t key, bool withHold);

  [[nodiscard]] RecordNumber number() const;
  [[nodiscard]] ConstBytes record() const { return record_; }

  void insert(Party& party, std::size_t key, ConstBytes record);
  void update(Party& party, ConstBytes record);
  void erase(Party& party);

 private:
  [[nodiscard]] Range rangeFor(Operation seek, std::size_t key, std::string_view value) const;
  void moveTo(std::size_t key, RecordNumber number, RecordData record);
  void requireWritable() const;
  RecordNumber claimNumber(Party& party);
  void claimKeys(Party& party, ConstBytes before, ConstBytes after);
  void replaceCurrent(Party& party, ConstBytes after);

  const Handle handle_;
  const std::shared_ptr<Store> store_;
  const OpenMode mode_;
  std::size_t key_ = 0;
  std::optional<Entry> position_;  // in the index of key_; it outlasts the record
  RecordNumber number_ = 0;        // 0: no current record
  RecordData record_;
};

}  // namespace kova::filemgr
