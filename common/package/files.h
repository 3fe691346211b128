// The files on disk that a package carries. One thread at a time uses a ReplacementFile.
#pragma once

#include <string>
#include <string_view>

#include "common/resdefs/program_definitions.h"
#include "platform/files/file.h"

namespace kova::package {

// "ORDERS.DLL", or "RATES.DAT" for a program of type data.
std::string moduleFileName(const resdefs::ProgramDefinition& program);

// Whether `name` can only mean a file of the directory that it is put behind.
bool isPlainFileName(std::string_view name);

// Whether no import may replace or delete the file, even inside the work area: a keyed file that is open,
// a keyed file's journal, or the settings, whose drives say what the work area is.
bool isOffLimits(std::string_view path);

// A module's dates, size and attributes, as its definition carries them.
os::FileStatus& statusIn(resdefs::ProgramFile& file);
const os::FileStatus& statusIn(const resdefs::ProgramFile& file);

// Whether the definition says that its module travels with it.
bool carriesModule(const resdefs::ProgramDefinition& program);

// A file that is written beside its target and takes the target's place once it is complete.
// Without a commit, the target stays as it was.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  // Status::sharingViolation for a target that is off limits.
  [[nodiscard]] Status create(std::string_view target);
  [[nodiscard]] const std::string& target() const { return target_; }
  [[nodiscard]] bool replacesAFile() const { return os::fileExists(target_); }

  [[nodiscard]] Status write(ConstBytes bytes);
  [[nodiscard]] Status commit();

  // Gives the file the dates and attributes of `original` too. Status::readFault unless it has that size.
  [[nodiscard]] Status commitAs(const os::FileStatus& original);

 private:
  std::string target_;
  std::string draft_;  // empty when there is nothing to clear away
  os::File file_;
  std::uint64_t size_ = 0;
};

}  // namespace kova::package
