// A mark is a lock on the file's directory, at the byte with the file's inode number. The file itself cannot
// bear it: closing any descriptor of a database drops all the locks that the process has on it.
#include "platform/files/use_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include "platform/files/paths.h"

namespace kova::os {
namespace {

// Opens the directory and aims `lock` at the file's byte. -1 when there is no such file.
int openDirectoryOf(std::string_view path, flock& lock) {
  const std::string file = resolvedPath(path);
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return -1;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(status.st_ino % std::numeric_limits<off_t>::max());
  lock.l_len = 1;
  return ::open(file.substr(0, file.rfind('/') + 1).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

// A file that cannot be marked is still good to use.
UseMark::UseMark(std::string_view path) {
  flock lock{.l_type = F_RDLCK};
  directory_ = openDirectoryOf(path, lock);
  if (directory_ >= 0) ::fcntl(directory_, F_OFD_SETLK, &lock);
}

UseMark::~UseMark() {
  if (directory_ >= 0) ::close(directory_);
}

bool isInUse(std::string_view path) {
  flock lock{.l_type = F_WRLCK};
  const int directory = openDirectoryOf(path, lock);
  if (directory < 0) return false;
  const bool marked = ::fcntl(directory, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(directory);
  return marked;
}

}  // namespace kova::os
