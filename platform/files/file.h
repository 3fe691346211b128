// Plain files and devices, named as modules name them (see paths.h). One thread at a time uses a File,
// but for a device that one thread reads while another writes.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/base/fields.h"
#include "platform/base/status.h"

namespace kova::os {

// A local time, to two seconds. Both words zero: not given.
struct FileTime {
  Le16 date;  // from the top: years since 1980 (7 bits), month (4), day (5)
  Le16 time;  // from the top: hours (5 bits), minutes (6), seconds / 2 (5)
};

struct FileStatus {
  static constexpr std::uint16_t kReadOnly = 0x01;
  static constexpr std::uint16_t kArchive = 0x20;

  FileTime created;
  FileTime accessed;
  FileTime written;
  Le32 size;
  Le32 allocated;
  Le16 attributes;
};
static_assert(sizeof(FileStatus) == 22);

enum class Access : std::uint8_t { read = 0, write = 1, readWrite = 2 };
enum class IfPresent : std::uint8_t { fail = 0, open = 1, replace = 2 };
enum class IfAbsent : std::uint8_t { fail = 0, create = 1 };
enum class OpenAction : std::uint8_t { opened = 1, created = 2, replaced = 3 };
enum class SeekFrom : std::uint8_t { start = 0, here = 1, end = 2 };

struct OpenMode {
  Access access = Access::read;
  IfPresent ifPresent = IfPresent::open;
  IfAbsent ifAbsent = IfAbsent::fail;
  bool append = false;  // every write goes to the end
};

inline constexpr OpenMode kForReading{};
inline constexpr OpenMode kForReplacing{Access::write, IfPresent::replace, IfAbsent::create};
inline constexpr OpenMode kForAppending{Access::write, IfPresent::open, IfAbsent::create, true};

class File {
 public:
  File() = default;
  File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)), action_(other.action_) {}
  File& operator=(File&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    action_ = other.action_;
    return *this;
  }
  ~File() { close(); }

  // COM1 to COM8, LPT1 to LPT9 and PRN are the paths that kova.toml gives them. Whatever the mode, a port
  // is never created and a printer's file is appended to.
  [[nodiscard]] Status open(std::string_view path, OpenMode mode = kForReading);
  Status close();

  explicit operator bool() const { return descriptor_ >= 0; }
  [[nodiscard]] OpenAction action() const { return action_; }

  // For the device stand-ins.
  [[nodiscard]] int descriptor() const { return descriptor_; }

  // A count of 0 is the end of the file.
  [[nodiscard]] Status read(Bytes buffer, std::size_t& count) const;

  // Writes everything, or fails.
  [[nodiscard]] Status write(ConstBytes bytes) const;

  [[nodiscard]] Status seek(std::int64_t distance, SeekFrom from, std::uint64_t& position) const;

  // Returns once what was written is on the disk.
  [[nodiscard]] Status flush() const;

  [[nodiscard]] Status queryStatus(FileStatus& status) const;

  // Sets the times of access and writing and the read-only attribute. A later write moves the time again.
  [[nodiscard]] Status setStatus(const FileStatus& status) const;

 private:
  int descriptor_ = -1;
  OpenAction action_ = OpenAction::opened;
};

bool isDevice(std::string_view path);
bool fileExists(std::string_view path);
Status removeFile(std::string_view path);

// Replaces `to` in one step.
Status renameFile(std::string_view from, std::string_view to);

}  // namespace kova::os
