// How the manager's layers give up: the entries turn a Refusal into their status. Any thread.
#pragma once

#include <cerrno>

#include "platform/filemgr/filemgr.h"

namespace kova::filemgr {

struct Refusal {
  FileStatus status;
};

inline void require(bool condition, FileStatus otherwise) {
  if (!condition) throw Refusal{otherwise};
}

inline FileStatus statusOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return FileStatus::fileNotFound;
    case ENAMETOOLONG: return FileStatus::badFileName;
    case EEXIST: return FileStatus::fileExists;
    case EACCES:
    case EPERM:
    case EROFS: return FileStatus::permissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileStatus::diskFull;
    default: return FileStatus::ioError;
  }
}

// For the result of a system call.
inline void requireSuccess(bool succeeded) {
  if (!succeeded) throw Refusal{statusOfErrno(errno)};
}

}  // namespace kova::filemgr
