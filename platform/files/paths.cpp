/*
 * Turns the names that modules use into host paths and tells where those lie. hostPath settles
 * separators, drive and letter case, and the searches, resolved() and the containment tests build
 * on it. It asks Settings::load for drives, which in turn calls workDirectory(); so
 * workDirectory() must not go through hostPath, or the two would call each other without end.
 */
#include "platform/files/paths.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/base/text.h"
#include "platform/files/settings.h"

namespace kova::os {
namespace {

namespace fs = std::filesystem;

std::string_view workList() {
  const char* list = std::getenv("KOVAWRK");
  return list != nullptr ? list : "";
}

std::string withSlashes(std::string_view path) {
  std::string converted(path);
  std::ranges::replace(converted, '\\', '/');
  return converted;
}

bool startsWithDrive(std::string_view path) {
  return path.size() >= 2 && upperCase(path[0]) >= 'A' && upperCase(path[0]) <= 'Z' && path[1] == ':';
}

// symlink_status looks at a link itself, so one that leads nowhere still counts as present.
bool isPresent(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// `name` as `directory` spells it.
fs::path spellingIn(const fs::path& directory, const fs::path& name) {
  if (isPresent(directory / name)) return name;
  const std::string wanted = upperCased(name.native());
  std::error_code error;
  // When the directory cannot be read, the iterator is at its end and the name stays as given.
  fs::directory_iterator entry(directory.empty() ? "." : directory, error);
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    if (upperCased(entry->path().filename().native()) == wanted) return entry->path().filename();
  }
  return name;
}

// A link that leads nowhere yet is followed too, since creating the file would follow it.
std::optional<fs::path> resolved(std::string_view name) {
  // Each pass resolves what exists or puts a link's target in its place, until nothing changes; a
  // relative target counts from the link's directory. An error or too many passes give no result,
  // so links that form a circle end here too.
  constexpr int kMaxLinks = 40;
  std::error_code error;
  fs::path path = fs::absolute(hostPath(name), error);
  for (int links = 0; links < kMaxLinks && !error; ++links) {
    const fs::path canonical = fs::weakly_canonical(path, error);
    if (error) break;
    // A path that does not exist may set an error here, which must not end the loop.
    std::error_code absent;
    if (fs::is_symlink(canonical, absent)) {
      path = canonical.parent_path() / fs::read_symlink(canonical, error);
    } else if (canonical == path) {
      return path;
    } else {
      path = canonical;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> splitPathList(std::string_view list) {
  std::vector<std::string> elements;
  while (!list.empty()) {
    const std::string_view element = upTo(list, ';');
    if (!trimmed(element).empty()) elements.emplace_back(trimmed(element));
    // The last element has no ';' after it, hence the min. " a ;;b" gives "a" and "b".
    list.remove_prefix(std::min(list.size(), element.size() + 1));
  }
  return elements;
}

std::vector<std::string> workDirectories() {
  std::vector<std::string> directories = splitPathList(workList());
  for (std::string& directory : directories) directory = withSlashes(directory);
  return directories;
}

std::string workDirectory() {
  const std::vector<std::string> directories = workDirectories();
  return directories.empty() ? "." : directories.front();
}

const std::string& installRoot() {
  static const std::string root = [] {
    // Only its address matters: dladdr tells from it which file holds this code, and two levels up
    // from, say, /opt/kova/lib/x.so is /opt/kova.
    static constexpr char kInThisLibrary = 0;
    Dl_info library{};
    ::dladdr(&kInThisLibrary, &library);
    std::error_code error;
    return fs::canonical(library.dli_fname, error).parent_path().parent_path().native();
  }();
  return root;
}

std::string hostPath(std::string_view path) {
  std::string name = withSlashes(path);
  if (startsWithDrive(name)) {
    const std::string drive = Settings::load().path(std::string("drives.") + name[0]).value_or(workDirectory());
    // With D set to /srv/kova/d, both "D:\a.txt" and "D:a.txt" become /srv/kova/d/a.txt. For a
    // bare "D:", name[2] is the string's terminating zero.
    name = drive + (name[2] == '/' ? "" : "/") + name.substr(2);
  }
  if (isPresent(name)) return name;
  fs::path spelled;
  // Goes from the top down, as each search needs the true spelling of the directory above it.
  for (const fs::path& component : fs::path(name)) spelled /= spellingIn(spelled, component);
  return spelled;
}

std::optional<std::string> searchPath(std::string_view directories, std::string_view name) {
  for (const std::string& directory : splitPathList(directories)) {
    std::string candidate = hostPath(directory + '/' + std::string(name));
    if (std::error_code error; fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> searchWorkDirectories(std::string_view name) { return searchPath(workList(), name); }

std::string definedPath(std::string_view name) {
  if (name.starts_with('\\') || name.starts_with('/') || startsWithDrive(name)) return hostPath(name);
  return searchWorkDirectories(name).value_or(hostPath(workDirectory() + '/' + std::string(name)));
}

std::string resolvedPath(std::string_view path) { return resolved(path).value_or(hostPath(path)); }

bool liesWithin(std::string_view path, std::string_view directory) {
  const auto inner = resolved(path);
  const auto outer = resolved(directory);
  // A path that cannot be resolved counts as outside.
  if (!inner || !outer) return false;
  const fs::path way = inner->lexically_relative(*outer);
  // Against /srv/d, /srv/d/x gives "x" and passes; /srv/d itself gives "." and /srv/dd gives
  // "../dd", which both fail.
  return !way.empty() && way != "." && *way.begin() != "..";
}

bool liesWithinWorkArea(std::string_view path) {
  std::vector<std::string> roots = workDirectories();
  if (roots.empty()) roots.push_back(workDirectory());
  // Inside liesWithin, hostPath turns "D:" into the drive's directory.
  for (const std::string& drive : Settings::load().namesIn("drives")) roots.push_back(drive + ":");
  return std::ranges::any_of(roots, [&](const std::string& root) { return liesWithin(path, root); });
}

}  // namespace kova::os
