// A child process that cannot outlive its test: it is killed when this object goes, or the
// thread that started it does. One thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/wait.h"

namespace kova::test {

struct ChildOptions {
  std::vector<std::string> environment;  // "NAME=value" sets, "NAME" unsets
  std::string input;                     // all of its standard input
  std::string directory;                 // to start in; by default the test's own
};

class Child {
 public:
  static constexpr int kStillRunning = -1;

  Child();

  // Runs a program, which is looked for along PATH unless it has a directory.
  static Child spawn(const std::vector<std::string>& command, const ChildOptions& options = {});

  // Runs `body` in a copy of this process, which exits with its result after running its exit list.
  // The copy is a new process of the same machine and holds nothing: it may use the values of handles
  // and addresses that the parent has, but not the parent's references. A library that has started
  // threads in the parent does not work in the copy, so fork before the first external call. Nor fork
  // while another thread may be allocating: the sanitizers' allocators copy their locks as they are.
  // A failed EXPECT in `body` does not fail the test: report through the result or the output.
  static Child fork(const std::function<int()>& body, const ChildOptions& options = {});

  Child(Child&&) noexcept;
  Child& operator=(Child&&) noexcept;
  ~Child();

  // The exit code, 128 plus the signal that ended it, or kStillRunning.
  int wait(std::chrono::milliseconds limit = kPatience);
  bool running() { return wait({}) == kStillRunning; }

  void signal(int number);

  // SIGKILL, and waits until it has gone.
  void kill();

  // All that it has written so far to standard output, and to standard error.
  [[nodiscard]] std::string output() const;
  [[nodiscard]] std::string errors() const;

  // Whether `text` came on standard output before the child ended or patience ran out.
  [[nodiscard]] bool waitForOutput(std::string_view text, std::chrono::milliseconds limit = kPatience);

  // The Linux process id.
  [[nodiscard]] int pid() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes a line to standard output at once, for a parent in waitForOutput.
void say(std::string_view line);

}  // namespace kova::test
