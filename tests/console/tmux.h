// A tmux server of the test's own with a shell in one pane, for looking at a program as its user does.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child.h"

namespace kova::test {

class Tmux {
 public:
  // `name` tells apart the servers of one test.
  explicit Tmux(const std::string& name = "tmux", int columns = 80, int rows = 25);

  // Text, or the names that tmux gives keys: "Enter", "S-F1", "C-c".
  void press(const std::vector<std::string>& keys);

  // Runs a command in the shell. When it ends, "status N" appears, followed by "restored" if the terminal has
  // its settings back.
  void run(const std::string& command);

  void resize(int columns, int rows);

  // The Linux process id of the program that run() started last.
  [[nodiscard]] int programId() const;

  [[nodiscard]] std::string screen() const;

  // Fails the test, with the screen, when `text` does not appear. Lines that the terminal wrapped are joined.
  bool shows(const std::string& text) const;

 private:
  std::string control(std::vector<std::string> arguments) const;

  std::string socket_;
  Child server_;
};

}  // namespace kova::test
