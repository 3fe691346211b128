// An operator who steps through transactions that are lambdas.
#pragma once

#include "tests/terminal_control/fixture.h"

namespace kova::test {

using testing::AllOf;
using testing::StartsWith;

inline constexpr std::string_view kAboutToRun = "ABOUT TO EXECUTE COMMAND";

// Switches on for the terminal itself, and starts the transaction.
inline Terminal& startWatched(Terminal& terminal, std::string_view transaction) {
  return terminal.run("CEDF").run(transaction);
}

// Presses Enter until the text is shown.
inline Terminal& stepTo(Terminal& terminal, std::string_view text) {
  while (!terminal.shows(text)) {
    if (!terminal.inTransaction()) throw std::runtime_error("the task ended before " + std::string(text));
    terminal.press(Aid::enter);
  }
  return terminal;
}

inline Terminal& stepToEnd(Terminal& terminal) { return stepTo(terminal, "TASK TERMINATION").press(Aid::enter); }

// Replaces the field in which `shown` stands, and presses Enter.
inline Terminal& overtype(Terminal& terminal, std::string_view shown, std::string_view text) {
  return terminal.fill(terminal.find(shown), text).press(Aid::enter);
}

}  // namespace kova::test
