#include "tests/support/machine.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/process/process.h"

namespace kova::test {

namespace fs = std::filesystem;

ScratchMachine::ScratchMachine() : directory_(fs::temp_directory_path() / "kova-XXXXXX") {
  if (mkdtemp(directory_.data()) == nullptr) throw std::system_error(errno, std::generic_category(), directory_);
  setenv("KOVAWRK", directory_.c_str(), 1);
  setenv("KOVA_MACHINE", ("test-" + fs::path(directory_).filename().string()).c_str(), 1);
  machinePath_ = os::machinePath();
}

// A test that needs a second machine adds to the name of its first.
ScratchMachine::~ScratchMachine() {
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
  for (const fs::path& file : fs::directory_iterator(fs::path(machinePath_).parent_path(), ignored)) {
    if (file.string().starts_with(machinePath_)) fs::remove(file, ignored);
  }
}

std::string workDirectory() {
  static const std::string kDirectory = os::environmentValue("KOVAWRK").value();
  return kDirectory;
}

std::string workPath(std::string_view relative) { return fs::path(workDirectory()) / relative; }

// Test programs and benchmarks lie one level below the build tree's root.
std::string buildPath(std::string_view relative) {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / relative;
}

void writeFile(const std::string& path, std::string_view content) {
  fs::create_directories(fs::absolute(path).parent_path());
  std::ofstream file(path, std::ios::binary);
  file.exceptions(std::ios::failbit | std::ios::badbit);
  file << content << std::flush;
}

std::string readFile(const std::string& path) {
  std::ostringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

}  // namespace kova::test
