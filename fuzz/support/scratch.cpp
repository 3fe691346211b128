/*
 * Builds one scratch system per process and hands out its directory. The machine object is made
 * during static initialization; the first call then fills the work directory with the starting
 * files, the caller's definitions and kova.toml, in that order. Later calls get the same
 * directory. Definitions that cannot be stored, and exceptions on the way, abort the process
 * through giveUp.
 */
#include "fuzz/support/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/compiler/definitions.h"
#include "data/compiler/source.h"
#include "data/loader/starting_files.h"
#include "platform/filemgr/keyed_file.h"
#include "tests/support/machine.h"

namespace kova::fuzz {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void giveUp(const std::string& why) {
  std::fprintf(stderr, "The fuzz target's system could not be made: %s\n", why.c_str());
  std::abort();
}

// Made before the fuzzer starts, since the process runs again on it (see ScratchMachine), and removed
// however the fuzzer ends.
const test::ScratchMachine kMachine;

void addDefinitions(const std::string& path, std::string_view definitions) {
  const std::string source = "group FUZZ\n" + std::string(definitions) + '\n';
  filemgr::KeyedFile file;
  filemgr::Transaction transaction;
  bool stored = file.open(path) == filemgr::FileStatus::ok;
  for (const data::Definition& definition : data::parseDefinitions(data::splitSource("fuzz", source))) {
    // After a first failure the short circuit skips the remaining inserts, and the commit below is
    // not tried either.
    stored = stored && file.insert(definition.record.stored()) == filemgr::FileStatus::ok;
  }
  if (!stored || transaction.commit() != filemgr::FileStatus::ok) giveUp("the definitions were not stored");
}

std::string makeScratchSystem(std::string_view definitions, std::string_view settings) {
  std::string directory = test::workDirectory();
  try {
    fs::create_directory(directory + "/DATA");
    data::installStartingFiles(directory + "/DATA");
    addDefinitions(directory + "/DATA/RESDEFS.BTR", definitions);
    // The temporary stream closes at the end of this statement, before the directory is handed
    // out.
    std::ofstream(directory + "/kova.toml") << settings;
  } catch (const std::exception& failure) {
    giveUp(failure.what());
  }
  return directory;
}

}  // namespace

const std::string& scratchSystem(std::string_view definitions, std::string_view settings) {
  // Initialized once, so the arguments of later calls have no effect.
  static const std::string kDirectory = makeScratchSystem(definitions, settings);
  return kDirectory;
}

}  // namespace kova::fuzz
