/*
 * Finds or creates the arena's file, maps it, and removes it after its last user. Two record locks
 * steer this: enter() takes the door and keeps it while it decides whether to join the file, lay
 * out an empty one or replace a stale one, and map() leaves the process with a share of the
 * presence lock. After a failed enter() the descriptor may still be open, so the caller has to
 * call close().
 */
#include "platform/arena/arena_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/base/text.h"

namespace kova::arena {
namespace {

// Bytes of the file that serve as locks. One process at a time holds the door, to come or go;
// every member shares the presence lock.
constexpr off_t kDoor = 0;
constexpr off_t kPresence = 1;

constexpr std::size_t kTablesSize = offsetof(Arena, holds);

// These locks belong to the process, and closing any descriptor of the file drops them all, so
// descriptor_ has to stay open while the arena is in use. They may lie beyond the end of the file,
// so an empty one can be locked too.
bool lockByte(int descriptor, int command, short type, off_t byte) {
  struct flock range {
    .l_type = type, .l_whence = SEEK_SET, .l_start = byte, .l_len = 1
  };
  while (fcntl(descriptor, command, &range) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool takeDoor(int descriptor) { return lockByte(descriptor, F_SETLKW, F_WRLCK, kDoor); }
// Success leaves the presence lock held exclusively. Both callers hold the door, so no newcomer
// ever runs into that state.
bool isOnlyUser(int descriptor) { return lockByte(descriptor, F_SETLK, F_WRLCK, kPresence); }

// Reads errno, so nothing that could change it may run between the failed call and this one. ELOOP
// is what O_NOFOLLOW reports for a symbolic link.
Status openFailure() {
  switch (errno) {
    case EACCES:
    case EPERM:
    case ELOOP: return Status::accessDenied;
    case ENAMETOOLONG: return Status::nameTooLong;
    case EMFILE:
    case ENFILE: return Status::tooManyOpenFiles;
    case ENOSPC: return Status::notEnoughMemory;
    default: return Status::openFailed;
  }
}

bool isPrivateFile(const struct stat& file) {
  return S_ISREG(file.st_mode) && file.st_uid == geteuid() && (file.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::string arenaPath() {
  std::string path = "/dev/shm/kova-" + std::to_string(geteuid());
  const std::string machine = os::environmentValue("KOVA_MACHINE").value_or("");
  if (!machine.empty()) path += '-';
  for (const char c : machine) {
    const auto code = static_cast<unsigned char>(c);
    // Anything else is escaped, '%' included, so different machine names cannot share a path and a
    // '/' cannot lead to another directory. User 1000 with the machine "a b" gets
    // /dev/shm/kova-1000-a%20b.
    const bool plain = std::isalnum(code) != 0 || c == '-' || c == '_' || c == '.';
    path += plain ? std::string(1, c) : '%' + hexDigits(code, 2);
  }
  return path;
}

Result<Arena*> ArenaFile::enter() {
  const std::string path = arenaPath();
  if (path.size() >= path_.size()) return Status::nameTooLong;
  path_[path.copy(path_.data(), path.size())] = '\0';

  for (;; close()) {
    if (const Status status = openCurrent(); status != Status::ok) return status;
    const bool alone = isOnlyUser(descriptor_);
    // With others present the arena is in use and is joined as it is; alone with an empty file,
    // this process lays it out.
    if (!alone || lseek(descriptor_, 0, SEEK_END) == 0) return map(alone);
    // Left by processes that were killed. It is replaced, not cleared: one that is just exiting may have it mapped.
    if (unlink(path_.data()) != 0) return openFailure();
  }
}

// The file may be removed while this process waits at its door.
Status ArenaFile::openCurrent() {
  for (;; close()) {
    descriptor_ = open(path_.data(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    struct stat file {};
    if (descriptor_ < 0 || fstat(descriptor_, &file) != 0) return openFailure();
    if (!isPrivateFile(file)) return Status::accessDenied;
    // The second fstat comes after the wait, since the earlier link count may be out of date by
    // then.
    if (!takeDoor(descriptor_) || fstat(descriptor_, &file) != 0) return openFailure();
    if (file.st_nlink != 0) return Status::ok;
  }
}

Result<Arena*> ArenaFile::map(bool fresh) {
  // The file gets its full size, all zeros, but real memory only for the tables; holds and heap
  // wait for back().
  if (fresh && (ftruncate(descriptor_, sizeof(Arena)) != 0 || posix_fallocate(descriptor_, 0, kTablesSize) != 0)) {
    return Status::notEnoughMemory;
  }
  if (lseek(descriptor_, 0, SEEK_END) != sizeof(Arena)) return Status::badFormat;
  // Turns an exclusive lock from isOnlyUser into a shared one, or takes a first share beside the
  // other members.
  if (!lockByte(descriptor_, F_SETLK, F_RDLCK, kPresence)) return Status::lockViolation;

  void* memory = mmap(nullptr, sizeof(Arena), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, 0);
  if (memory == MAP_FAILED) return Status::notEnoughMemory;
  auto* arena = static_cast<Arena*>(memory);
  if (fresh) arena->layoutMark = kLayoutMark;
  if (arena->layoutMark != kLayoutMark) {
    munmap(memory, sizeof(Arena));
    return Status::badFormat;
  }
  base_ = static_cast<Byte*>(memory);
  return arena;
}

void ArenaFile::admitOthers() const { lockByte(descriptor_, F_SETLK, F_UNLCK, kDoor); }

bool ArenaFile::back(const void* memory, std::size_t size) const {
  // posix_fallocate returns its error and leaves errno alone; starting with EINTR makes the loop
  // run at least once.
  int error = EINTR;
  while (error == EINTR) error = posix_fallocate(descriptor_, static_cast<const Byte*>(memory) - base_, size);
  return error == 0;
}

void ArenaFile::leave() const {
  if (!takeDoor(descriptor_)) return;
  struct stat file {};
  // Once this file has lost its name, the path may belong to a newer arena, which must not be
  // unlinked.
  if (isOnlyUser(descriptor_) && fstat(descriptor_, &file) == 0 && file.st_nlink != 0) unlink(path_.data());
  // Given up under the door, or two processes that exit together would each leave the file to the other.
  lockByte(descriptor_, F_SETLK, F_UNLCK, kPresence);
  admitOthers();
}

void ArenaFile::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace kova::arena
