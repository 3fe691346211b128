/*
 * Copies the .BTR files at the top level of the installation's data folder into a work directory.
 */
#include "data/loader/starting_files.h"

#include <filesystem>

#include "platform/files/paths.h"

namespace kova::data {

void installStartingFiles(const std::string& dataDirectory) {
  namespace fs = std::filesystem;
  for (const fs::path& source : fs::directory_iterator(fs::path(os::installRoot()) / "data")) {
    if (source.extension() != ".BTR") continue;
    const fs::path copy = dataDirectory / source.filename();
    fs::copy_file(source, copy);
    // copy_file passes on the source's permissions, so a read-only original would yield a copy
    // that its owner cannot write.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
  }
}

}  // namespace kova::data
