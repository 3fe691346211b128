/*
 * Turns records into index entries that sort as plain bytes, and searches into open ranges between
 * two entries. keysOf checks a layout and cuts its list of segments into keys. A Key then gathers
 * its segments from a record, puts them into sortable form and appends the record's number.
 */
#include "platform/filemgr/manager/keys.h"

#include <algorithm>

#include "platform/filemgr/manager/refusal.h"

namespace kova::filemgr {
namespace {

ConstBytes bytesIn(ConstBytes record, const KeySegment& segment) {
  // Positions count from 1.
  return slice(record, segment.position - 1U, segment.length);
}

}  // namespace

RecordNumber numberIn(const Entry& entry) { return *recordIn<Be32>(asBytes(entry).last(sizeof(Be32))); }

Key::Key(std::span<const KeySegment> segments) : segments_(segments.begin(), segments.end()) {
  for (const KeySegment& segment : segments) length_ += segment.length;
}

std::string Key::valueOf(ConstBytes record) const {
  std::string value;
  for (const KeySegment& segment : segments_) value += asText(bytesIn(record, segment));
  return value;
}

// The value must have length() bytes, as valueOf gives it.
Entry Key::entry(std::string_view value, RecordNumber number) const {
  Entry entry(value);
  auto start = entry.begin();
  for (const KeySegment& segment : segments_) {
    const auto end = start + segment.length.value();
    // Low byte first does not sort: 255 is FF 00 and 256 is 00 01. Reversed they are 00 FF and 01
    // 00, in the right order.
    if ((segment.flags & KeySegment::kBinary) != 0) std::reverse(start, end);
    start = end;
  }
  const Be32 suffix = number;
  entry += asText(bytesOf(suffix));
  return entry;
}

std::optional<Entry> Key::entryOf(ConstBytes record, RecordNumber number) const {
  if (isNull(record)) return std::nullopt;
  return entry(valueOf(record), number);
}

Range Key::beyond(Entry entry, Direction direction) const { return {direction, std::move(entry), end(direction)}; }

Range Key::whole(Direction direction) const {
  // Upwards it starts from the all-zero end and runs to the all-FF one; downwards the other way
  // round.
  return beyond(end(direction == Direction::up ? Direction::down : Direction::up), direction);
}

Range Key::equalTo(std::string_view value) const {
  // Both ends are excluded, which leaves the numbers from 1 to 0xFFFFFFFE.
  return {Direction::up, entry(value, 0), entry(value, kHighestNumber)};
}

bool Key::isNull(ConstBytes record) const {
  // Null only if every segment is filled with its own null value; one other byte anywhere makes it
  // an ordinary key.
  return has(KeySegment::kNullable) && std::ranges::all_of(segments_, [&](const KeySegment& segment) {
           return std::ranges::count(bytesIn(record, segment), segment.nullValue) == segment.length;
         });
}

// No record has the number 0 or the highest number, so no entry equals either end.
Entry Key::end(Direction direction) const {
  return Entry(length_ + sizeof(Be32), direction == Direction::up ? '\xFF' : '\0');
}

std::vector<Key> keysOf(const Layout& layout) {
  const std::size_t recordLength = layout.file.recordLength;
  require(recordLength <= kMaxRecordLength && layout.file.keyCount != 0, FileStatus::badLayout);
  std::vector<Key> keys;
  std::size_t first = 0;
  for (std::size_t i = 0; keys.size() < layout.file.keyCount; ++i) {
    // Stops a list whose last segments are all marked as continued, which would never complete a
    // key.
    require(i < kMaxSegments, FileStatus::badLayout);
    const KeySegment& segment = layout.segments[i];
    // Position 3 with length 4 ends at byte 3 - 1 + 4 = 6, so the record needs at least 6 bytes.
    require(segment.position != 0 && segment.length != 0 && segment.position - 1U + segment.length <= recordLength,
            FileStatus::badLayout);
    if ((segment.flags & KeySegment::kContinued) != 0) continue;
    // With segment 0 continued and segment 1 not, the first key takes both and the next begins at
    // segment 2.
    keys.emplace_back(std::span(layout.segments).subspan(first, i + 1 - first));
    require(keys.back().length() <= kMaxKeyLength, FileStatus::badLayout);
    first = i + 1;
  }
  return keys;
}

bool admitsLength(const Layout& layout, std::size_t length) {
  const bool variable = (layout.file.flags & FileSpec::kVariableLength) != 0;
  return length >= layout.file.recordLength &&
         length <= (variable ? kMaxRecordLength : layout.file.recordLength.value());
}

}  // namespace kova::filemgr
