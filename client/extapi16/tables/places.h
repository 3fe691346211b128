// Where a table utility finds its files: by the environment, by the caller's work directory, or along KOVAWRK.
// Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/package/record.h"

namespace kova::tables {

class Places {
 public:
  // Of a ";" list the first directory counts. A blank text names none.
  explicit Places(std::string_view workDirectory);

  [[nodiscard]] std::string definitions() const;
  [[nodiscard]] std::string screens() const;
  [[nodiscard]] std::string messages() const;

  [[nodiscard]] std::string resolve(std::string_view name) const;

  // With its links resolved, so that the file that is checked is the one that is replaced.
  [[nodiscard]] std::string dataFile(const package::DataPath& path) const;

  // Where a module may be, or be put, in order of preference.
  [[nodiscard]] std::vector<std::string> placesOfModule(std::string_view fileName) const;
  [[nodiscard]] std::string module(std::string_view fileName) const;

  // Whether a package or a definition may have this file replaced or deleted.
  [[nodiscard]] bool isInside(std::string_view path) const;

 private:
  [[nodiscard]] std::string systemFile(std::string_view name) const;
  [[nodiscard]] std::string movableFile(std::string_view directoryVariable, std::string_view name) const;

  std::string work_;
};

}  // namespace kova::tables
