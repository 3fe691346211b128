#include "tests/support/machine.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/process/process.h"

namespace kova::test {

namespace fs = std::filesystem;

namespace {

// Tells the run of a program on the machine that its first run made which directory that is.
constexpr const char* kMadeDirectory = "KOVA_SCRATCH_DIRECTORY";

std::vector<std::string> commandLine() {
  std::vector<std::string> words;
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  for (std::string word; std::getline(file, word, '\0');) words.push_back(word);
  return words;
}

// Runs this program again, with its arguments and this environment, in a child that dies with this thread.
// Gives the child's exit code, or 128 plus the signal that ended it.
int runAgain() {
  std::vector<std::string> words = commandLine();
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(EXIT_FAILURE);  // it died before the signal was asked for
    execv("/proc/self/exe", arguments.data());
    _exit(EXIT_FAILURE);
  }
  if (child < 0) {
    std::perror("The program cannot run again on its machine");
    return EXIT_FAILURE;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

ScratchMachine::ScratchMachine(Scope scope) {
  if (const char* made = std::getenv(kMadeDirectory); made != nullptr && scope == Scope::program) {
    directory_ = made;
    unsetenv(kMadeDirectory);
    machinePath_ = os::machinePath();
    return;
  }
  directory_ = fs::temp_directory_path() / "kova-XXXXXX";
  if (mkdtemp(directory_.data()) == nullptr) throw std::system_error(errno, std::generic_category(), directory_);
  setenv("KOVAWRK", directory_.c_str(), 1);
  setenv("KOVA_MACHINE", ("test-" + fs::path(directory_).filename().string()).c_str(), 1);
  machinePath_ = os::machinePath();
  if (scope == Scope::children) return;

  setenv(kMadeDirectory, directory_.c_str(), 1);
  const int code = runAgain();
  remove();
  std::exit(code);
}

ScratchMachine::~ScratchMachine() { remove(); }

// A test that needs a second machine adds to the name of its first.
void ScratchMachine::remove() const {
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
