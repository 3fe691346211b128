// kova init
#include <fmt/core.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "common/resdefs/system_definitions.h"
#include "common/sign_on_cipher.h"
#include "data/loader/starting_files.h"
#include "monitor/kova/subcommands.h"
#include "platform/filemgr/keyed_file.h"
#include "platform/files/paths.h"

namespace kova::monitor {
namespace {

namespace fs = std::filesystem;
using filemgr::FileStatus;

// As written, the only setting in force is LPT1; the other entries are examples behind a comment
// sign.
constexpr char kStartingSettings[] = R"(# The settings of this work directory. A relative path counts from here.

# The directories that drive letters stand for. Any other letter is the work directory.
[drives]
# D = "/srv/kova/d"

# Serial ports, and the files that printers write to.
[devices]
# COM1 = "/dev/ttyS0"
LPT1 = "printed.txt"

# The LAN link to other systems, which is not encrypted. A port alone lies on loopback.
# [netbios]
# listen = "7001"
# [netbios.partners]
# SYSB = "127.0.0.1:7002"
)";

void checkName(std::string_view what, std::string_view name, std::size_t maxLength) {
  // An empty name passes, because an option that was left out arrives empty. Where a value is
  // required, as for the password, the caller tests for that first. Blanks, control characters and
  // anything beyond ASCII are turned down.
  if (name.size() <= maxLength && std::ranges::all_of(name, [](char c) { return c > ' ' && c <= '~'; })) return;
  throw std::runtime_error(fmt::format("{} must be 1 to {} ASCII characters without blanks.", what, maxLength));
}

resdefs::SignOnEntry readSignOnEntry(std::string_view user) {
  std::string password;
  std::getline(std::cin, password);
  // Input with CR LF line ends leaves the CR at the end of the line, and it would become part of
  // the password.
  if (password.ends_with('\r')) password.pop_back();
  if (password.empty()) throw std::runtime_error("there is no password on standard input. Give it as the first line.");
  checkName("the password", password, Name<8>::size());
  const std::optional<CipherBlock> cipher = encipherPassword(Name<8>(password));
  if (!cipher) throw std::runtime_error(fmt::format("{} must be 16 hexadecimal digits.", kSignOnKeyVariable));

  return {.key = resdefs::makeKey(resdefs::Kind::signOn, user),
          .password = *cipher,
          .description = "Administrator",
          .utilityRight = 'Y',
          .operatorId = Name<3>(user),
          .level = resdefs::Level::current};
}

void customise(const fs::path& path, const InitOptions& options, const std::optional<resdefs::SignOnEntry>& user) {
  const auto check = [&](FileStatus status) {
    if (status == FileStatus::ok) return;
    throw std::runtime_error(fmt::format("cannot write {}: {}.", path.string(), filemgr::describe(status)));
  };
  filemgr::KeyedFile file;
  check(file.open(path.string()));
  // The changed system definition and the new user belong to one transaction and take effect
  // together at the commit.
  filemgr::Transaction transaction;

  ResDefRecord record{};
  // The key names only the kind, so this finds the first system definition whatever its name is.
  // The cursor then stands on it for the update below.
  check(file.read(filemgr::Seek::greaterOrEqual, bytesOf(ResDefKey{resdefs::Kind::system}), bytesOf(record)).status);
  auto& system = record.as<resdefs::SystemDefinition>();
  // An empty option keeps the value from the starting files.
  if (!options.sysName.empty()) system.sysName = Name<8>(options.sysName);
  if (!options.sysId.empty()) system.sysId = Name<4>(options.sysId);
  check(file.update(record.stored()));
  if (user) check(file.insert(bytesOf(*user)));
  check(transaction.commit());
}

// DATA appears whole or not at all. Only its owner may read it, since it holds the sign-on entries.
void fillDataDirectory(const fs::path& data, const InitOptions& options,
                       const std::optional<resdefs::SignOnEntry>& user) {
  // The directory is made beside DATA, so that the rename stays within one file system. mkdtemp
  // replaces the six X in place and gives access to the owner alone, which the rename preserves.
  std::string unfinished = data.string() + "-XXXXXX";
  if (mkdtemp(unfinished.data()) == nullptr) {
    throw fs::filesystem_error("mkdtemp", data, std::error_code(errno, std::generic_category()));
  }
  try {
    data::installStartingFiles(unfinished);
    // With no names and no user, the starting definitions stay as installed, and the file is not
    // opened here.
    if (user || !options.sysName.empty() || !options.sysId.empty()) {
      customise(fs::path(unfinished) / "RESDEFS.BTR", options, user);
    }
    // The last step, so DATA never shows a half-filled state. It can take the place of an empty
    // directory, but fails if something has been put there meanwhile.
    fs::rename(unfinished, data);
  } catch (...) {
    fs::remove_all(unfinished);
    throw;
  }
}

}  // namespace

void initWorkDirectory(const InitOptions& options) {
  checkName("the system's name", options.sysName, Name<8>::size());
  checkName("the system's id", options.sysId, Name<4>::size());
  checkName("the user's name", options.user, Name<8>::size());
  // The names are checked and the password is read before anything is written, so bad input leaves
  // the disk as it was.
  const auto user = options.user.empty() ? std::nullopt : std::optional(readSignOnEntry(options.user));

  const fs::path work = fs::absolute(os::workDirectory()).lexically_normal();
  try {
    const fs::path data = os::hostPath((work / "DATA").string());
    // An empty DATA directory is accepted, since the rename can replace it.
    if (fs::exists(data) && !fs::is_empty(data)) {
      throw std::runtime_error(fmt::format(
          "{} already holds data, and nothing was changed. Set KOVAWRK to a new directory.", data.string()));
    }
    fs::create_directories(work);
    fillDataDirectory(data, options, user);
    // Settings that are already there are kept.
    if (!fs::exists(work / "kova.toml")) std::ofstream(work / "kova.toml") << kStartingSettings;
  } catch (const fs::filesystem_error& failure) {
    // Only file system errors are reworded here; the others, such as the one about existing data,
    // pass through with their own text.
    throw std::runtime_error(fmt::format("cannot fill the work directory: {}: {}. Set KOVAWRK to a writable directory.",
                                         failure.path1().string(), failure.code().message()));
  }
  fmt::print("The work directory {} is filled. \"kova start\" runs a monitor on it.\n", work.string());
}

}  // namespace kova::monitor
