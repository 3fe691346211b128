// A person at a 3270 terminal, for tests: a pseudo-terminal of the running monitor with a screen to read
// and a keyboard to type on (link `test_terminal`). One thread at a time; a test may have up to 15.
//
//   Terminal terminal;
//   terminal.run("CEBR ORDERS");
//   terminal.fill("COMMAND ===>", "BOTTOM").press(Aid::enter);
//   EXPECT_THAT(terminal, Shows("00040 LAST ORDER"));
//
// Rows and columns count from 1. What a person could not do (type into protected text, find a caption
// that is not there, get an answer from a transaction that hangs) throws, with the screen in the message.
// A test that has failed prints the screen when its terminal goes.
#pragma once

#include <gmock/gmock.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/aid.h"
#include "terminal/stream/codes.h"

namespace kova::test {

struct Place {
  unsigned row = 0;
  unsigned column = 0;

  friend bool operator==(const Place&, const Place&) = default;
};

struct ScreenField {
  Place start;  // of its first character
  unsigned length = 0;
  std::string text;  // without the blanks at its end; a dark field's too
  stream::Colour colour{};
  stream::Highlight highlight{};
  bool isProtected = false;
  bool numeric = false;
  bool bright = false;
  bool dark = false;
  bool modified = false;
};

struct TerminalChoice {
  std::string id{};     // empty: the monitor picks one
  std::string model{};  // a defined terminal to resemble; empty: 24x80, in colour, upper-casing its input
};

class Terminal {
 public:
  explicit Terminal(const TerminalChoice& choice = {});
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal();

  [[nodiscard]] const std::string& id() const;

  // ---- The keyboard

  // Types a transaction code and its operands on a blank screen, and presses Enter.
  Terminal& run(std::string_view line);

  // At the cursor, over what is there.
  Terminal& type(std::string_view text);

  // Replaces what an input field holds: the one at that place, or the first after the caption.
  // `occurrence` tells equal captions apart.
  Terminal& fill(Place place, std::string_view text);
  Terminal& fill(std::string_view caption, std::string_view text, unsigned occurrence = 1);

  Terminal& moveTo(Place place);
  Terminal& tab();

  // Returns once the transaction has ended or waits for the next key.
  Terminal& press(Aid key);

  // The two halves of press(), for a transaction that waits for something that the test has yet to do.
  Terminal& pressWithoutWaiting(Aid key);
  Terminal& waitUntilUnlocked();

  // For what arrives unasked: a transaction that the monitor starts, or the end of the terminal.
  Terminal& waitFor(std::string_view text);
  Terminal& waitUntilAsked();  // a transaction waits for a key
  Terminal& waitUntilEnded();

  // Deletes the idle terminal and waits until it has gone. Otherwise it stays in the monitor for as long
  // as the test has any terminal.
  Terminal& signOff();

  // ---- The screen, as it is seen: attributes, nulls and dark fields are blanks

  // Without the blanks at the end of each row.
  [[nodiscard]] std::string row(unsigned number) const;
  [[nodiscard]] std::vector<std::string> rows() const;
  [[nodiscard]] std::string text() const;

  [[nodiscard]] bool shows(std::string_view text) const;
  [[nodiscard]] Place find(std::string_view text, unsigned occurrence = 1) const;
  [[nodiscard]] Place cursor() const;

  // The field that covers a place; the first field after a caption; the first input field after it.
  [[nodiscard]] ScreenField fieldAt(Place place) const;
  [[nodiscard]] ScreenField fieldAfter(std::string_view caption, unsigned occurrence = 1) const;
  [[nodiscard]] ScreenField inputAfter(std::string_view caption, unsigned occurrence = 1) const;

  // ---- The terminal

  // A transaction is running here; false between the steps of a pseudo-conversation.
  [[nodiscard]] bool inTransaction() const;

  // Whether the alarm has sounded since the last key.
  [[nodiscard]] bool alarmSounded() const;

  // What a printer would have received for the writes that asked the terminal to print, one after the other.
  [[nodiscard]] const std::string& printed() const;

 private:
  class State;
  std::unique_ptr<State> state_;
};

std::ostream& operator<<(std::ostream& out, const Place& place);
std::ostream& operator<<(std::ostream& out, const ScreenField& field);
std::ostream& operator<<(std::ostream& out, const Terminal& terminal);

// EXPECT_THAT(terminal, Shows("...")), or Not(Shows("...")).
MATCHER_P(Shows, text, (negation ? "does not show " : "shows ") + testing::PrintToString(text)) {
  return arg.shows(text);
}

}  // namespace kova::test
