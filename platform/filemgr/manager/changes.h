// What a transaction has changed and not yet committed, and each file as that transaction sees it.
// Only keys stay in memory; records go to a scratch file once they are many. One thread at a time.
#pragma once

#include <cstdio>
#include <map>
#include <set>

#include "platform/filemgr/manager/store.h"

namespace kova::filemgr {

class Spool {
 public:
  struct Place {
    std::uint64_t offset;
    std::size_t length;
  };

  Place add(ConstBytes record);
  [[nodiscard]] RecordData get(Place place) const;

 private:
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void spill();

  std::unique_ptr<std::FILE, Close> file_;
  std::uint64_t spilled_ = 0;
  RecordData tail_;
};

class Changes {
 public:
  [[nodiscard]] std::optional<Row> find(Store& store, std::size_t key, Range range);
  [[nodiscard]] std::optional<RecordData> fetch(Store& store, RecordNumber number) const;

  // `before` is empty for a new record, and `after` for one that is erased.
  void note(const std::shared_ptr<Store>& store, RecordNumber number, ConstBytes before, ConstBytes after);

  void commit() const;

 private:
  struct ChangedFile {
    std::shared_ptr<Store> store;
    std::map<RecordNumber, std::optional<Spool::Place>> records;  // no place: erased
    std::vector<std::set<Entry>> indexes;                         // one for each key
    Mask mask;
  };

  ChangedFile& changedFile(const std::shared_ptr<Store>& store);

  std::map<FileId, ChangedFile> files_;
  Spool spool_;
};

}  // namespace kova::filemgr
