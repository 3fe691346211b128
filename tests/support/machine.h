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
//
// A process is a member, for life, of the machine named at its first platform call, and one that loads
// libextapi16 makes that call as it starts. So a program without tests, such as a benchmark or a fuzz
// target, that makes one for itself runs again on it: the process that makes it runs the program anew in a
// child, removes the machine when that has ended and exits as the child did, and only in the child does the
// constructor return.
class ScratchMachine {
 public:
  enum class Scope {
    program,   // for this program, which runs again on it
    children,  // for the processes that this one starts from now on, which inherit the variables
  };

  explicit ScratchMachine(Scope scope = Scope::program);
  ScratchMachine(const ScratchMachine&) = delete;
  ScratchMachine& operator=(const ScratchMachine&) = delete;
  ~ScratchMachine();

 private:
  void remove() const;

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
