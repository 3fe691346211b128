// Writing into a package, whichever way it is reached: through the record file manager or by a task's commands.
// One thread at a time.
#pragma once

#include "common/package/record.h"
#include "platform/files/file.h"

namespace kova::package {

class PackageWriter {
 public:
  virtual ~PackageWriter() = default;

  // Adds the record, or replaces the one with its key. False when the package is not available.
  virtual bool put(const PackageRecord& record) = 0;

  // Removes all records of one resource, and tells whether there were any.
  virtual bool erase(const ResourceKey& resource) = 0;

  // As put(), but a terminal never replaces a connection, nor a connection a terminal.
  bool putDefinition(PackageRecord& record);

  // Adds all of `file` as pieces after the pattern of `piece`. After a failure the resource has no records;
  // Status::bufferOverflow says that 999 pieces do not hold the file.
  [[nodiscard]] Status putFile(const os::File& file, PackageRecord piece);

 private:
  // False when there is no such record.
  virtual bool read(const PackageKey& key, PackageRecord& into) = 0;

  std::optional<resdefs::Variant> variantAt(const PackageKey& key);
  Status putPieces(const os::File& file, PackageRecord& piece);
};

}  // namespace kova::package
