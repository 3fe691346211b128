// A file's keys, and the index entries they give. Nothing here changes once made, so any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/filemgr/filemgr.h"

namespace kova::filemgr {

using RecordNumber = std::uint32_t;
inline constexpr RecordNumber kHighestNumber = 0xFFFFFFFF;

// A key value made to sort byte by byte, then the record's number, high byte first. So entries are unique,
// and equal keys stand in the order of insertion.
using Entry = std::string;

RecordNumber numberIn(const Entry& entry);

enum class Direction : std::uint8_t { up, down };

// The entries that lie strictly between two, walked from `from` towards `to`.
struct Range {
  Direction direction;
  Entry from;
  Entry to;

  [[nodiscard]] bool precedes(const Entry& a, const Entry& b) const {
    return direction == Direction::up ? a < b : a > b;
  }
};

class Key {
 public:
  explicit Key(std::span<const KeySegment> segments);

  [[nodiscard]] std::size_t length() const { return length_; }
  [[nodiscard]] bool unique() const { return !has(KeySegment::kDuplicates); }
  [[nodiscard]] bool modifiable() const { return has(KeySegment::kModifiable); }

  // The key as callers see it: its segments side by side.
  [[nodiscard]] std::string valueOf(ConstBytes record) const;

  [[nodiscard]] Entry entry(std::string_view value, RecordNumber number) const;

  // Nothing for a null key.
  [[nodiscard]] std::optional<Entry> entryOf(ConstBytes record, RecordNumber number) const;

  // From `entry` to the end of the index, and from one end to the other.
  [[nodiscard]] Range beyond(Entry entry, Direction direction) const;
  [[nodiscard]] Range whole(Direction direction) const;

  [[nodiscard]] Range equalTo(std::string_view value) const;

 private:
  [[nodiscard]] bool has(std::uint16_t flag) const { return (segments_.front().flags & flag) != 0; }
  [[nodiscard]] bool isNull(ConstBytes record) const;
  [[nodiscard]] Entry end(Direction direction) const;

  std::vector<KeySegment> segments_;
  std::size_t length_ = 0;
};

// Refuses a layout whose keys do not lie within the least record.
std::vector<Key> keysOf(const Layout& layout);

bool admitsLength(const Layout& layout, std::size_t length);

}  // namespace kova::filemgr
