#include "tests/support/child.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "tests/support/machine.h"

namespace kova::test {
namespace {

constexpr int kCannotRun = 127;
constexpr int kSignalBase = 128;

// Unlike a pipe it never fills, so a child cannot block on output that nobody reads.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view content = {}) : descriptor_(memfd_create("child", MFD_CLOEXEC)) {
    if (descriptor_ < 0 || (!content.empty() && pwrite(descriptor_, content.data(), content.size(), 0) < 0)) {
      throw std::system_error(errno, std::generic_category(), "memory file");
    }
    fcntl(descriptor_, F_SETFL, O_APPEND);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { close(descriptor_); }

  void becomeStream(int stream) const { dup2(descriptor_, stream); }
  [[nodiscard]] std::string content() const { return readFile("/proc/self/fd/" + std::to_string(descriptor_)); }

 private:
  int descriptor_;
};

// A copy finds the C library's lock of exit handlers as the fork found it, and a copy that registers one
// (runAndExit does, and so does a client library) waits for ever if another thread held it. So every
// registration passes the door below, and a fork waits until none is under way.
std::atomic<bool> forking;
std::atomic<int> registering;

pid_t forkWhileNoneRegisters() {
  static std::mutex forkers;
  const std::scoped_lock one(forkers);
  forking = true;
  while (registering != 0) sched_yield();
  const pid_t pid = ::fork();
  forking = false;
  return pid;
}

void applyInChild(const ChildOptions& options) {
  for (const std::string& setting : options.environment) {
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) {
      unsetenv(setting.c_str());
    } else {
      setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
    }
  }
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(kCannotRun);
}

// An exception must not carry the copy on into the rest of the test.
[[noreturn]] void runAndExit(const std::function<int()>& body) noexcept {
  // The parent's static objects are not the copy's to destroy: their threads are not here to be joined.
  on_exit(
      [](int status, void*) {
        std::fflush(nullptr);
        _exit(status);
      },
      nullptr);
  std::exit(body());
}

}  // namespace

struct Child::State {
  explicit State(std::string_view text) : input(text) {}
  ~State() { kill(); }

  // Forks, and says whether this is the copy.
  bool split(const ChildOptions& options) {
    const pid_t parent = getpid();
    std::fflush(nullptr);
    pid = forkWhileNoneRegisters();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid > 0) return false;

    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(kCannotRun);
    input.becomeStream(STDIN_FILENO);
    output.becomeStream(STDOUT_FILENO);
    errors.becomeStream(STDERR_FILENO);
    applyInChild(options);
    return true;
  }

  void collect(int flags) {
    int status = 0;
    if (result != kStillRunning || waitpid(pid, &status, flags) != pid) return;
    result = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
  }

  void signal(int number) const {
    if (pid > 0 && result == kStillRunning) ::kill(pid, number);
  }

  void kill() {
    signal(SIGKILL);
    if (pid > 0) collect(0);
  }

  MemoryFile input;
  MemoryFile output;
  MemoryFile errors;
  pid_t pid = 0;
  int result = kStillRunning;
};

Child::Child() = default;
Child::Child(Child&&) noexcept = default;
Child& Child::operator=(Child&&) noexcept = default;
Child::~Child() = default;

Child Child::fork(const std::function<int()>& body, const ChildOptions& options) {
  Child child;
  child.state_ = std::make_unique<State>(options.input);
  if (child.state_->split(options)) runAndExit(body);
  return child;
}

// The copy stays away from exit handlers: another thread may have held their lock at the moment of the fork.
Child Child::spawn(const std::vector<std::string>& command, const ChildOptions& options) {
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  Child child;
  child.state_ = std::make_unique<State>(options.input);
  if (!child.state_->split(options)) return child;

  execvp(arguments.front(), arguments.data());
  std::perror(arguments.front());
  _exit(kCannotRun);
}

int Child::wait(std::chrono::milliseconds limit) {
  const auto ended = [this] {
    state_->collect(WNOHANG);
    return state_->result != kStillRunning;
  };
  return waitUntil(ended, limit) ? state_->result : kStillRunning;
}

void Child::signal(int number) { state_->signal(number); }

void Child::kill() {
  if (state_) state_->kill();
}

std::string Child::output() const { return state_->output.content(); }

std::string Child::errors() const { return state_->errors.content(); }

bool Child::waitForOutput(std::string_view text, std::chrono::milliseconds limit) {
  const auto came = [&] { return output().find(text) != std::string::npos; };
  return waitUntil([&] { return came() || !running(); }, limit) && came();
}

int Child::pid() const { return state_->pid; }

void say(std::string_view line) {
  std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stdout);
}

}  // namespace kova::test

// Every exit handler of the test's process, whoever registers it, comes through here.
extern "C" int __cxa_atexit(void (*routine)(void*), void* argument, void* library) {
  using Register = int (*)(void (*)(void*), void*, void*);
  static const auto next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__cxa_atexit"));
  using kova::test::forking;
  using kova::test::registering;
  for (;;) {
    while (forking) sched_yield();
    ++registering;
    if (!forking) break;
    --registering;
  }
  const int result = next(routine, argument, library);
  --registering;
  return result;
}

// A forked copy starts a keeper thread of its own, which ThreadSanitizer refuses unless it is told.
extern "C" const char* __tsan_default_options() { return "die_after_fork=0"; }
