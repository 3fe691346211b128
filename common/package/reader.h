// Reading a package in key order, whichever way it is reached. A package is outside input: every length
// that it states is held against the record that was read. One thread at a time.
#pragma once

#include <functional>
#include <vector>

#include "common/package/files.h"
#include "common/package/record.h"

namespace kova::package {

class PackageReader {
 public:
  // Reads the next record into the buffer and gives its length; nothing at the end.
  using Source = std::function<std::optional<std::size_t>(Bytes buffer)>;

  explicit PackageReader(Source source) : source_(std::move(source)) {}

  // False at the end of the package.
  bool next();

  // Goes on only if the next record has this key; else that record is left for next().
  bool nextIs(const std::optional<PackageKey>& key);

  [[nodiscard]] const PackageRecord& record() const { return record_; }

  // The bytes that the record's `dataLength` counts; nothing when the record is shorter than that.
  [[nodiscard]] std::optional<ConstBytes> payload() const;

  [[nodiscard]] ResDefRecord definition() const { return unpackDefinition(record_, length_); }

  // The screen record, under the mapset that the package record names; nothing when its length is wrong.
  [[nodiscard]] std::optional<std::vector<Byte>> screen() const;

  // Writes this record, the first piece of a file, and the other pieces.
  // Status::invalidData: a piece's length is wrong. Status::readFault: a piece is missing.
  [[nodiscard]] Status copyFile(ReplacementFile& file);

 private:
  Source source_;
  PackageRecord record_{};
  std::size_t length_ = 0;
  bool readAhead_ = false;
  bool ended_ = false;
};

}  // namespace kova::package
