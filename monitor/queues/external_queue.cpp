/*
 * Reads or writes the records of one queue in sequence and translates between records and their
 * framing in the file. The constructor settles the direction and framing and opens the file, and
 * write() and read() follow that choice. Failures of the file go through checkStatus(), which logs
 * them and throws the matching condition.
 */
#include "monitor/queues/external_queue.h"

#include <fmt/core.h>

#include "monitor/core/log.h"
#include "monitor/files/data_commands.h"
#include "platform/base/text.h"
#include "platform/files/paths.h"

namespace kova::monitor {

using resdefs::DestinationDefinition;

ExternalQueue::ExternalQueue(const DestinationDefinition& definition)
    : name_(definition.key.name),
      path_(definition.path.text()),
      input_(definition.direction == DestinationDefinition::Direction::input),
      recordLength_(definition.recordLength),
      framing_(Framing::lines) {
  if (definition.medium == DestinationDefinition::Medium::file) {
    // A fixed format without a record length cannot be cut into records, so it falls back to
    // counted framing. read() relies on this: a fixed length is never 0.
    const bool fixed = definition.recordFormat == DestinationDefinition::RecordFormat::fixed && recordLength_ != 0;
    framing_ = fixed ? Framing::fixed : Framing::counted;
  }
  // An output queue without a path keeps file_ closed, and that is how write() knows to use the
  // log.
  if (path_.empty() && !input_) return;
  checkStatus(
      file_.open(os::isDevice(path_) ? path_ : os::definedPath(path_), input_ ? os::kForReading : os::kForAppending),
      Condition::notOpen);
}

void ExternalQueue::write(ConstBytes record) {
  refuseUnless(!input_, Condition::invReq);
  const bool fits = recordLength_ == 0 || record.size() <= recordLength_;
  // Fixed records must match the length exactly. For the others it is an upper limit, and 0 means
  // no limit. Records that go to the log are held to the same rule.
  refuseUnless(framing_ == Framing::fixed ? record.size() == recordLength_ : fits, Condition::lengErr);
  if (!file_) return logLine(fmt::format("{}: {}", name_.text(), trimmedRight(asText(record))));

  std::string framed(asText(record));
  const Le16 length = static_cast<std::uint16_t>(record.size());
  if (framing_ == Framing::lines) framed += '\n';
  // A record of 300 bytes is preceded by the bytes 2C 01, since 300 is 0x012C. Prefix and data go
  // out in one write.
  if (framing_ == Framing::counted) framed.insert(0, asText(bytesOf(length)));
  const Status status = file_.write(asBytes(framed));
  checkStatus(status, status == Status::diskFull ? Condition::noSpace : Condition::ioErr);
}

std::optional<Item> ExternalQueue::read() {
  refuseUnless(input_, Condition::invReq);
  if (framing_ == Framing::lines) return takeLine();
  std::size_t length = recordLength_;
  if (framing_ == Framing::counted) {
    const Item prefix = take(sizeof(Le16));
    // No byte at all is the regular end of the file, while a single byte is a broken prefix and an
    // error.
    if (prefix.empty()) return std::nullopt;
    refuseUnless(prefix.size() == sizeof(Le16), Condition::ioErr);
    length = *recordIn<Le16>(ConstBytes(prefix));
  }
  Item record = take(length);
  // Only for fixed framing, because a counted record of length 0 is a valid empty item. With
  // 80-byte records, a file of 200 bytes gives two records, and the remaining 40 bytes raise
  // ioErr.
  if (record.empty() && framing_ == Framing::fixed) return std::nullopt;
  refuseUnless(record.size() == length, Condition::ioErr);
  return record;
}

// Fewer bytes only at the end of the file.
Item ExternalQueue::take(std::size_t count) {
  Item bytes(count);
  std::size_t filled = 0;
  // got starts at 1 just to enter the loop. A short read is continued, and a read of 0 bytes ends
  // it.
  for (std::size_t got = 1; filled < count && got != 0; filled += got) {
    checkStatus(file_.read(Bytes(bytes).subspan(filled), got), Condition::ioErr);
  }
  bytes.resize(filled);
  return bytes;
}

// Reads ahead in chunks and keeps the rest in unread_ for the next call. A last line without a
// line feed still counts as a record, and a line longer than kMaxItemLength is split.
std::optional<Item> ExternalQueue::takeLine() {
  constexpr std::size_t kChunk = 4096;
  while (unread_.find('\n') == std::string::npos && unread_.size() < kMaxItemLength) {
    const Item more = take(kChunk);
    if (more.empty()) break;
    unread_ += asText(more);
  }
  if (unread_.empty()) return std::nullopt;
  std::string_view line = upTo(unread_, '\n').substr(0, kMaxItemLength);
  // Counted before the carriage return is dropped, so that it is consumed too. "AB\r\nC" uses 4
  // characters and gives "AB", then "C". At the end of the string the index reads the terminating
  // null, which std::string allows.
  const std::size_t used = line.size() + (unread_[line.size()] == '\n' ? 1 : 0);
  if (line.ends_with('\r')) line.remove_suffix(1);
  // Copied before the erase, because line is a view into unread_.
  Item record(line.begin(), line.end());
  unread_.erase(0, used);
  return record;
}

void ExternalQueue::checkStatus(Status status, Condition failure) const {
  if (status == Status::ok) return;
  // Refused carries only the condition, so the path and system code are recorded here.
  logLine(fmt::format("Queue {} cannot use \"{}\" (system code {})", name_.text(), path_, codeOf(status)));
  throw Refused{failure};
}

}  // namespace kova::monitor
