// kova package
#include <fmt/core.h>

#include <stdexcept>

#include "common/package/layout.h"
#include "monitor/kova/subcommands.h"

namespace kova::monitor {

// Creates the keyed file with the layout of a package. Any status but ok becomes an exception that
// names the path and the reason, so the closing message is printed only after success.
void createPackage(const std::string& path) {
  const filemgr::FileStatus status = filemgr::KeyedFile::create(path, package::packageLayout());
  if (status != filemgr::FileStatus::ok) {
    throw std::runtime_error(
        fmt::format("{} cannot be created: {}. Name a new file in a directory that you may write to.", path,
                    filemgr::describe(status)));
  }
  fmt::print("{} is an empty package.\n", path);
}

}  // namespace kova::monitor
