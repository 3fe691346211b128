#include "client/extapi16/tables/places.h"

#include "platform/base/text.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/process/process.h"

namespace kova::tables {
namespace {

constexpr std::size_t kDriveLength = 2;

bool hasDrive(std::string_view path) { return path.size() >= kDriveLength && path[1] == ':'; }
bool isRooted(std::string_view path) { return path.starts_with('\\') || path.starts_with('/'); }

std::string joined(std::string_view directory, std::string_view name) {
  return std::string(directory) + '/' + std::string(name);
}

std::optional<std::string> searchDataDirectories(std::string_view name) {
  return os::searchWorkDirectories(joined("DATA", name));
}

}  // namespace

Places::Places(std::string_view workDirectory) : work_(trimmed(upTo(workDirectory, ';'))) {}

std::string Places::definitions() const { return os::environmentValue("KOVARD").value_or(systemFile("RESDEFS.BTR")); }
std::string Places::screens() const { return movableFile("BMSMAP", "QRNMSFSC.BTR"); }
std::string Places::messages() const { return movableFile("KOVATEXT", "QRNMGFMG.BTR"); }

std::string Places::systemFile(std::string_view name) const {
  const std::string relative = joined("DATA", name);
  return work_.empty() ? os::definedPath(relative) : joined(work_, relative);
}

std::string Places::movableFile(std::string_view directoryVariable, std::string_view name) const {
  const std::optional<std::string> directory = os::environmentValue(directoryVariable);
  return directory ? joined(*directory, name) : systemFile(name);
}

std::string Places::resolve(std::string_view name) const {
  if (hasDrive(name)) return std::string(name);
  if (work_.empty()) return searchDataDirectories(name).value_or(std::string(name));
  if (!isRooted(name)) return joined(work_, name);
  return work_.substr(0, hasDrive(work_) ? kDriveLength : 0) + std::string(name);
}

// A file that is nowhere else belongs where a monitor would look for it, whatever the current directory is.
std::string Places::dataFile(const package::DataPath& path) const {
  const std::string_view text = trimmed(upTo(path.view(), '\0'));
  const std::string_view name = text.substr(0, text.find("  "));
  const std::string resolved = resolve(name);
  return os::resolvedPath(work_.empty() && !os::fileExists(resolved) ? os::definedPath(name) : resolved);
}

std::vector<std::string> Places::placesOfModule(std::string_view fileName) const {
  std::vector<std::string> places = os::workDirectories();
  for (std::string& place : places) place = joined(place, fileName);
  places.push_back(resolve(fileName));
  return places;
}

std::string Places::module(std::string_view fileName) const {
  return os::searchWorkDirectories(fileName).value_or(resolve(fileName));
}

// The current directory passes for a work directory only when there is no other.
bool Places::isInside(std::string_view path) const {
  if (work_.empty()) return os::liesWithinWorkArea(path);
  return os::liesWithin(path, work_) || (!os::workDirectories().empty() && os::liesWithinWorkArea(path));
}

}  // namespace kova::tables
