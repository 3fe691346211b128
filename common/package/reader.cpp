/*
 * Walks a package through the caller's source with a buffer of one record. Finding the end of a
 * run takes reading one record too far; nextIs and copyFile then set readAhead_, and the following
 * next returns that record again instead of reading. What payload returns points into the buffer,
 * so it must be used before the next read.
 */
#include "common/package/reader.h"

namespace kova::package {
namespace {

// What the pieces of one file have in common. A loose file is known by its file name alone.
struct FileIdentity {
  explicit FileIdentity(const PackageRecord& piece) : resource(piece.key.resource) {
    if (piece.kind() == PackageKind::looseFile) resource = {Group::blank(), piece.kind(), Name<20>::blank()};
    if (piece.kind() != PackageKind::fileData) fileName = piece.fileName();
  }

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;

  ResourceKey resource;
  std::string fileName;
};

}  // namespace

bool PackageReader::next() {
  if (std::exchange(readAhead_, false)) return true;
  const std::optional<std::size_t> length = ended_ ? std::nullopt : source_(bytesOf(record_));
  ended_ = !length;
  if (ended_) return false;
  // Nothing of the record before may show through a short one.
  length_ = *length;
  fillBytes(slice(bytesOf(record_), length_, PackageRecord::kHeaderLength + DataPath::size()), 0);
  return true;
}

bool PackageReader::nextIs(const std::optional<PackageKey>& key) {
  if (!next()) return false;
  // An empty key, as PackageKey::next gives after 999, equals no record, so whatever was read is
  // kept for next().
  readAhead_ = record_.key != key;
  return !readAhead_;
}

std::optional<ConstBytes> PackageReader::payload() const {
  const std::size_t start = PackageRecord::kHeaderLength + record_.payloadOffset();
  // For a data file the payload starts at 46 + 60 = 106, so a dataLength of 100 needs a record of
  // 206 bytes.
  if (start + record_.dataLength > std::min(length_, sizeof record_)) return std::nullopt;
  return bytesOf(record_).subspan(start, record_.dataLength);
}

std::optional<std::vector<Byte>> PackageReader::screen() const {
  const std::optional<ConstBytes> bytes = payload();
  if (!bytes || bytes->size() < sizeof(ScreenKey) || bytes->size() > kMaxScreenRecordSize) return std::nullopt;
  std::vector<Byte> screen(bytes->begin(), bytes->end());
  recordIn<ScreenKey>(Bytes(screen))->mapset = Name<8>(record_.key.resource.name);
  return screen;
}

Status PackageReader::copyFile(ReplacementFile& file) {
  const FileIdentity identity(record_);
  while (true) {
    const std::optional<ConstBytes> bytes = payload();
    if (!bytes) return Status::invalidData;
    if (const Status status = file.write(*bytes); status != Status::ok) return status;

    // Worked out before next() overwrites record_.
    const std::optional<PackageKey> expected = record_.key.next();
    if (!next()) return Status::ok;
    readAhead_ = record_.isFirstPiece() || FileIdentity(record_) != identity;
    if (readAhead_) return Status::ok;
    // Just the number is compared, since the pieces of a loose file may differ in the rest of the
    // key. A piece 006 straight after 004 ends the copy with an error.
    if (!expected || record_.key.seq != expected->seq) return Status::readFault;
  }
}

}  // namespace kova::package
