// The settings in kova.toml, in the work directory. A Settings value never changes, so any thread may read it.
//
//   [drives]
//   D = "/srv/kova/d"
//   [devices]
//   COM1 = "/dev/ttyS0"
//   LPT1 = "printed.txt"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kova::os {

// Keys are dotted ("devices.COM1") and match in either case. The elements of an array are named "0", "1", ...
class Settings {
 public:
  // Reads the file anew. A missing file sets nothing; so does a faulty one, which problem() then describes.
  static Settings load();

  [[nodiscard]] const std::string& problem() const { return problem_; }

  // Numbers and truth values are given as they are written.
  [[nodiscard]] std::optional<std::string> text(std::string_view key) const;
  [[nodiscard]] std::optional<std::uint64_t> number(std::string_view key) const;

  // A text that names a file or directory; a relative name counts from the work directory.
  [[nodiscard]] std::optional<std::string> path(std::string_view key) const;

  // The names directly inside a table or array.
  [[nodiscard]] std::vector<std::string> namesIn(std::string_view table) const;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
  std::string problem_;
};

}  // namespace kova::os
