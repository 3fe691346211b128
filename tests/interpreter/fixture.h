// An operator at the command interpreter of a running monitor.
#pragma once

#include "platform/base/text.h"
#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {

inline constexpr std::string_view kNormal = "Normal EIBRESP=0000000000+";

class Ceci : public testing::Test {
 protected:
  static constexpr Place kCommandLine{1, 2};
  static constexpr unsigned kFirstOptionRow = 4;
  static constexpr unsigned kMessageRow = 23;

  Ceci() { terminal.run("CECI"); }

  std::string status() const { return std::string(trimmed(terminal.row(2))); }
  std::string message() const { return std::string(trimmed(terminal.row(kMessageRow))); }

  Terminal& enter(std::string_view line) { return terminal.fill(kCommandLine, line).press(Aid::enter); }

  // Checks and confirms a command. Gives its response, or else the status that it got stuck at.
  std::string execute(std::string_view line) {
    if (!enter(line).shows("About to execute command")) return status();
    terminal.press(Aid::enter);
    return message();
  }

  // What the line of that option shows.
  std::string option(std::string_view name) const {
    for (unsigned row = kFirstOptionRow; row < kMessageRow; ++row) {
      if (terminal.fieldAt({row, 4}).text == name) return terminal.fieldAt({row, 17}).text;
    }
    return "no such line";
  }

  MonitorProcess monitor;
  Terminal terminal{{.id = "E001"}};
};

}  // namespace kova::test
