// One table's part of the definitions file, through the monitor's file commands.
// Used only on the task's own thread.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "common/resdefs/record.h"
#include "resdef/command/task.h"

namespace kova::table {

// Whatever lies beyond the stored length is zero.
using Found = std::optional<ResDefRecord>;

class Store {
 public:
  using Filter = std::function<bool(const ResDefRecord&)>;

  struct Page {
    std::vector<ResDefRecord> rows;
    bool moreBefore = false;
    bool moreAfter = false;
  };

  // The table's entries are the records of that kind for which `isEntry` holds.
  Store(command::Task& task, resdefs::Kind kind, Filter isEntry)
      : task_(task), kind_(kind), isEntry_(std::move(isEntry)) {}

  // Below, and above, every key of the kind.
  [[nodiscard]] ResDefKey firstKey() const;
  [[nodiscard]] ResDefKey lastKey() const;

  // The entry with this key; the first entry with this name, whatever its group.
  Found find(const ResDefKey& key);
  Found findInAnyGroup(const ResDefKey& key);

  // The first record with this key, or the first that is not below it, whether or not it is an entry.
  Found findRecord(const ResDefKey& key);
  Found findRecordFrom(const ResDefKey& key);

  // The first record from `from` on that is `wanted`, as long as the records are `inRange`.
  Found search(const ResDefKey& from, const Filter& inRange, const Filter& wanted);

  Page pageFrom(const ResDefKey& top);

  // Where the page begins that ends at `bottom`; where the table does, if that leaves the page short.
  ResDefKey topOfPageEndingAt(const ResDefKey& bottom);

  // Reads for update, after letting go of the record held before. Keys may be equal, so `wanted` tells which
  // record is meant; without it, the table's entry is.
  Found hold(const ResDefKey& key, const Filter& wanted = {});
  [[nodiscard]] bool isHolding() const { return holding_; }
  void release();

  // False when the key is taken. A held record stays held.
  [[nodiscard]] bool write(const ResDefRecord& record);
  void rewriteHeld(const ResDefRecord& record);
  void deleteHeld();

 private:
  // The keys of up to `most` entries below `bound`, nearest first.
  std::vector<ResDefKey> keysBelow(const ResDefKey& bound, std::size_t most);

  command::Task& task_;
  resdefs::Kind kind_;
  Filter isEntry_;
  bool holding_ = false;
};

}  // namespace kova::table
