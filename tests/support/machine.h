// A machine and a work directory for each test.
//
// A process belongs to one machine for life, and the client libraries keep state for as long. So a test
// program that links test_support runs every test in a process of its own, also when it is started by
// hand. Before the test begins, KOVA_MACHINE and KOVAWRK name a new machine and an empty directory;
// children inherit both, and both are removed afterwards. No fixture is needed for that.
#pragma once

#include <string>
#include <string_view>

namespace kova::test {

// Points KOVA_MACHINE and KOVAWRK at a new machine and directory, and removes them when it goes.
// Only a program without tests, such as a benchmark, makes one itself: before its first platform call.
class ScratchMachine {
 public:
  ScratchMachine();
  ScratchMachine(const ScratchMachine&) = delete;
  ScratchMachine& operator=(const ScratchMachine&) = delete;
  ~ScratchMachine();

 private:
  std::string directory_;
  std::string machinePath_;
};

// The work directory, whose path is short, and a path within it.
std::string workDirectory();
std::string workPath(std::string_view relative);

// A path within the build tree: buildPath("bin/kova").
std::string buildPath(std::string_view relative);

// Whole files. Writing makes the directories that are missing; a missing file reads as empty.
void writeFile(const std::string& path, std::string_view content);
std::string readFile(const std::string& path);

}  // namespace kova::test
