/*
 * Looks up records by key, opening the file under the mutex; while it is not open, each read tries
 * again. The result points into the caller's buffer.
 */
#include "monitor/core/system_file.h"

#include "platform/files/paths.h"

namespace kova::monitor {

std::optional<Bytes> SystemFile::read(ConstBytes key, Bytes buffer) {
  const std::lock_guard lock(mutex_);
  if (!file_.isOpen()) {
    const auto path = os::searchWorkDirectories("DATA/" + std::string(name_.text()) + ".BTR");
    if (!path || file_.open(*path, filemgr::OpenMode::readOnly) != filemgr::FileStatus::ok) return std::nullopt;
  }
  const filemgr::Found found = file_.read(key, buffer);
  return found ? std::optional(found.record) : std::nullopt;
}

}  // namespace kova::monitor
