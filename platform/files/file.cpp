/*
 * Carries out the file operations of modules with POSIX calls and turns their errors into Status.
 * Opening first tells devices from files, settles the host path and the mode, and checks what is
 * there; the descriptor it then stores is what the other methods work on. errno is read directly
 * after the call that failed, before anything else can change it.
 */
#include "platform/files/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/base/text.h"
#include "platform/files/paths.h"
#include "platform/files/settings.h"

namespace kova::os {
namespace {

constexpr int kFirstYear = 1980 - 1900;  // as std::tm counts
constexpr mode_t kNewFileMode = 0666;

Status lastFailure() {
  switch (errno) {
    case ENOENT: return Status::fileNotFound;
    case ENOTDIR: return Status::pathNotFound;
    case EMFILE:
    case ENFILE: return Status::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return Status::accessDenied;
    case EBADF: return Status::invalidHandle;
    case ENOMEM: return Status::notEnoughMemory;
    case EBUSY:
    case ETXTBSY: return Status::sharingViolation;
    case EPIPE: return Status::brokenPipe;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Status::diskFull;
    case ENAMETOOLONG: return Status::nameTooLong;
    default: return Status::generalFailure;
  }
}

Status outcome(bool succeeded) { return succeeded ? Status::ok : lastFailure(); }

enum class Device : std::uint8_t { none, port, printer };

// The whole path must be the device's name, in either case: "lpt1" is a printer, while "LPT1.TXT"
// and "D:COM1" are files. Ports end at COM8, so "COM9" is a file too, but "LPT9" is a printer.
Device deviceNamed(std::string_view path) {
  const std::string name = upperCased(path);
  const bool numbered = name.size() == 4 && name[3] >= '1' && name[3] <= '9';
  if (numbered && name.starts_with("COM") && name[3] != '9') return Device::port;
  if (name == "PRN" || (numbered && name.starts_with("LPT"))) return Device::printer;
  return Device::none;
}

// O_NOCTTY keeps a terminal opened as a port from becoming the controlling terminal. O_EXCL is
// used only together with O_CREAT, since File::open has by then refused the other combinations; it
// catches a file that appears after the check there.
int flagsFor(OpenMode mode) {
  const int access = mode.access == Access::read ? O_RDONLY : mode.access == Access::write ? O_WRONLY : O_RDWR;
  return access | O_CLOEXEC | O_NOCTTY | (mode.append ? O_APPEND : 0) |
         (mode.ifPresent == IfPresent::replace ? O_TRUNC : 0) | (mode.ifAbsent == IfAbsent::create ? O_CREAT : 0) |
         (mode.ifPresent == IfPresent::fail ? O_EXCL : 0);
}

// 2024-03-15 13:45:31 packs to 44 << 9 | 3 << 5 | 15 = 22639 and 13 << 11 | 45 << 5 | 15 = 28079,
// which unpacks to second 30. A year before 1980 gives two zero words, that is, no time.
FileTime packed(std::time_t moment) {
  std::tm local{};
  if (::localtime_r(&moment, &local) == nullptr || local.tm_year < kFirstYear) return {};
  return {static_cast<std::uint16_t>((local.tm_year - kFirstYear) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday),
          static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2)};
}

timespec unpacked(FileTime moment) {
  // UTIME_OMIT makes futimens leave this time as it is.
  if (moment.date == 0 && moment.time == 0) return {0, UTIME_OMIT};
  // With tm_isdst at -1, mktime itself works out whether summer time applied at that moment.
  std::tm local{.tm_sec = (moment.time & 0x1F) * 2,
                .tm_min = moment.time >> 5 & 0x3F,
                .tm_hour = moment.time >> 11,
                .tm_mday = moment.date & 0x1F,
                .tm_mon = (moment.date >> 5 & 0xF) - 1,
                .tm_year = (moment.date >> 9) + kFirstYear,
                .tm_isdst = -1};
  return {std::mktime(&local), 0};
}

}  // namespace

Status File::open(std::string_view path, OpenMode mode) {
  close();
  const Device device = deviceNamed(path);
  const auto name = device == Device::none ? hostPath(path) : Settings::load().path("devices." + std::string(path));
  if (!name) return Status::openFailed;
  // Settled before the checks below, so that these cover devices too. A port keeps just the access
  // asked for; a printer does not keep even that and is opened for writing.
  if (device == Device::port) mode = {mode.access, IfPresent::open, IfAbsent::fail};
  if (device == Device::printer) mode = kForAppending;

  struct stat status {};
  const bool present = ::stat(name->c_str(), &status) == 0;
  if (present ? mode.ifPresent == IfPresent::fail : mode.ifAbsent == IfAbsent::fail) return Status::openFailed;
  // Opening a directory for reading would otherwise succeed.
  if (present && S_ISDIR(status.st_mode)) return Status::accessDenied;

  // Without O_NONBLOCK a port's open would wait for the carrier.
  descriptor_ = ::open(name->c_str(), flagsFor(mode) | (device == Device::port ? O_NONBLOCK : 0), kNewFileMode);
  // The file was present or may be created, so ENOENT here points to a missing directory.
  if (descriptor_ < 0) return errno == ENOENT ? Status::pathNotFound : lastFailure();
  // Clears O_NONBLOCK, so that later reads wait for data.
  if (device == Device::port) ::fcntl(descriptor_, F_SETFL, 0);
  action_ = !present                               ? OpenAction::created
            : mode.ifPresent == IfPresent::replace ? OpenAction::replaced
                                                   : OpenAction::opened;
  return Status::ok;
}

Status File::close() {
  // The descriptor is forgotten even when closing fails, so a second close cannot hit a number
  // that has since been reused.
  return descriptor_ < 0 ? Status::invalidHandle : outcome(::close(std::exchange(descriptor_, -1)) == 0);
}

Status File::read(Bytes buffer, std::size_t& count) const {
  const ssize_t result = TEMP_FAILURE_RETRY(::read(descriptor_, buffer.data(), buffer.size()));
  count = result < 0 ? 0 : static_cast<std::size_t>(result);
  return outcome(result >= 0);
}

Status File::write(ConstBytes bytes) const {
  while (!bytes.empty()) {
    const ssize_t count = TEMP_FAILURE_RETRY(::write(descriptor_, bytes.data(), bytes.size()));
    // A result of 0 sets no errno, so it gets a status of its own.
    if (count <= 0) return count == 0 ? Status::writeFault : lastFailure();
    bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
  return Status::ok;
}

Status File::seek(std::int64_t distance, SeekFrom from, std::uint64_t& position) const {
  const int whence = from == SeekFrom::start ? SEEK_SET : from == SeekFrom::here ? SEEK_CUR : SEEK_END;
  const off_t reached = ::lseek(descriptor_, distance, whence);
  if (reached < 0) return errno == EINVAL ? Status::negativeSeek : lastFailure();
  position = static_cast<std::uint64_t>(reached);
  return Status::ok;
}

Status File::flush() const { return outcome(::fsync(descriptor_) == 0); }

Status File::queryStatus(FileStatus& status) const {
  struct stat host {};
  if (::fstat(descriptor_, &host) != 0) return lastFailure();
  // A time of creation cannot be set here, so it could not travel with the file either.
  status.created = status.written = packed(host.st_mtime);
  status.accessed = packed(host.st_atime);
  status.size = static_cast<std::uint32_t>(host.st_size);
  status.allocated = static_cast<std::uint32_t>(host.st_blocks * S_BLKSIZE);
  status.attributes = FileStatus::kArchive | ((host.st_mode & S_IWUSR) == 0 ? FileStatus::kReadOnly : 0);
  return Status::ok;
}

Status File::setStatus(const FileStatus& status) const {
  const timespec times[] = {unpacked(status.accessed), unpacked(status.written)};
  struct stat host {};
  if (::futimens(descriptor_, times) != 0 || ::fstat(descriptor_, &host) != 0) return lastFailure();
  const bool readOnly = (status.attributes & FileStatus::kReadOnly) != 0;
  // Read-only takes the write permission from everyone, but clearing it gives it back to the owner
  // alone: 0666 becomes 0444 and then 0644.
  return outcome(
      ::fchmod(descriptor_, readOnly ? host.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : host.st_mode | S_IWUSR) == 0);
}

bool isDevice(std::string_view path) { return deviceNamed(path) != Device::none; }

// Device names get no special treatment here or in the two functions below: "COM1" is a file of
// that name.
bool fileExists(std::string_view path) { return ::access(hostPath(path).c_str(), F_OK) == 0; }

Status removeFile(std::string_view path) { return outcome(::unlink(hostPath(path).c_str()) == 0); }

Status renameFile(std::string_view from, std::string_view to) {
  return outcome(std::rename(hostPath(from).c_str(), hostPath(to).c_str()) == 0);
}

}  // namespace kova::os
