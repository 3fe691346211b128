// One table of streams and keys, which gives the same replies on the console, the window and the serial line.
#include <gtest/gtest.h>

#include "terminal/stream/builder.h"
#include "tests/devices/desktop.h"
#include "tests/devices/rig.h"
#include "tests/devices/scripted_display.h"

namespace kova::test {
namespace {

using namespace stream::attribute;
using enum TerminalCommand;
using stream::Builder;

// The values index Key and kKindNames, so the order console, window, serial has to be the same in
// all three.
enum Kind { console, window, serial };
constexpr const char* kKindNames[] = {"Console", "Window", "Serial"};

// A key as each of the three is given it.
using Key = std::array<std::string, 3>;

Key typed(const std::string& character) { return {character, character, character}; }

const Key kEnter{"\n", "ctrl+Return", "\n"};
const Key kNewLine{"\r", "Return", "\r"};
const Key kTab{"\t", "Tab", "\t"};
// An octal escape ends after three digits, so the serial form is ESC followed by the character 2.
const Key kBackTab{"\033[Z", "shift+Tab", "\0332"};
const Key kLeft{"\033[D", "Left", "\033D"};
const Key kHome{"\033[H", "Home", "\033H"};
const Key kEraseToEnd{"\033[F", "End", "\033I"};
const Key kInsert{"\033[2~", "Insert", "\033P"};
const Key kDelete{"\033[3~", "Delete", "\033Q"};
const Key kBackspace{"\b", "BackSpace", "\b"};
const Key kF3{"\033OR", "F3", "\033c\r"};
const Key kPa1{"\033[1;5P", "ctrl+F1", "\033m\r"};
const Key kClear{"\033[21;5~", "Escape", "\033L\r"};
const Key kEraseInput{"\033[20;5~", "ctrl+F9", "\033K"};
const Key kControlCharacter{"\x14", "ctrl+t", "\x14"};

struct Case {
  const char* name;
  Builder stream;
  std::vector<Key> keys;
  Aid aid;
  unsigned cursor;
  std::string reply;
  // No value and an empty string differ: without a value the serial line must give the common
  // reply, with "" it must give an empty one.
  std::optional<std::string> serialReply;  // where it is meant to differ
};

// Input at 82 to 85, which holds ABC, and at 162 to 169.
Builder form() {
  // at() counts from 1, but cursors and reply addresses count from 0: the cursor set after ABC
  // stands at 85 here and is reported as 84.
  return Builder().at(81).field(0).text("ABC").cursor().at(86).field(kAutoskip).at(161).field(0).at(170).field(
      kProtected);
}

// An order byte, then a 3270 address in two characters of six bits each: A is 1 and J is 17, so 1
// * 64 + 17 = 81, the first input position counted from 0. B and / below give 2 * 64 + 33 = 161.
const std::string kFirst = "\x11\x41J";
const std::string kSecond = "\x11\x42/";

// In "insert", x takes the last free position of the four, so y is refused and the cursor stays at
// 82. In "address too high", X lands on the last position of the screen and Y wraps to the first,
// so the reply has Y before X.
const Case kCases[] = {
    {"autoskip", form(), {typed("d"), typed("e"), kEnter}, Aid::enter, 162, kFirst + "ABCd" + kSecond + "e"},
    {"short read", form(), {typed("d"), kPa1}, Aid::pa1, 161, ""},
    {"clear", form(), {typed("d"), kClear}, Aid::clear, 0, ""},
    {"insert", form(), {kHome, kInsert, typed("x"), typed("y"), kF3}, Aid::pf3, 82, kFirst + "xABC"},
    {"delete", form(), {kBackspace, kHome, kDelete, kEnter}, Aid::enter, 81, kFirst + "B"},
    {"erase to end", form(), {kLeft, kLeft, kEraseToEnd, kNewLine, kEnter}, Aid::enter, 161, kFirst + "A"},
    {"erase input", form(), {typed("d"), kEraseInput, kEnter}, Aid::enter, 81, ""},
    {"protected", form(), {kTab, kLeft, kLeft, typed("x"), kBackTab, kEnter}, Aid::enter, 81, ""},
    {"forged order", form(), {kControlCharacter, kEnter}, Aid::enter, 84, ""},
    {"unformatted", Builder().text("AB").at(100).cursor(), {typed("c"), kEnter}, Aid::enter, 100, "ABc"},
    {"wrapping field",
     Builder().at(1920).field(kModified).text("W").field(kProtected),
     {kEnter},
     Aid::enter,
     0,
     "\x11  W"},
    {"address too high", Builder().at(4000).text("XY"), {kEnter}, Aid::enter, 0, "YX"},
    {"erase to address", form().at(83).eraseUnprotectedUpTo(85), {kEnter}, Aid::enter, 84, kFirst + "A", ""},
};

class AllTerminals : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    mapDevices();
    if (GetParam() == window) {
      // The desktop comes first, as it sets DISPLAY for the window that the rig opens. A failed
      // ASSERT here keeps the test body from running.
      desktop_.emplace();
      ASSERT_EQ(rig_.useWindow(), 0);
      rig_.ask('S');
      desktop_->findWindow();
    } else {
      display_.emplace();
      GetParam() == console ? rig_.useConsole(display_->terminal()) : rig_.useSerialLine();
    }
  }

  void press(const std::vector<Key>& keys) {
    std::vector<std::string> own;
    own.reserve(keys.size());
    for (const Key& key : keys) own.push_back(key[GetParam()]);
    if (desktop_) return desktop_->press(own);
    for (const std::string& bytes : own) display_->press(bytes);
  }

  // Declared ahead of rig_ and so destroyed after it: the display is still there while the rig
  // goes down.
  std::optional<Desktop> desktop_;
  std::optional<ScriptedDisplay> display_;
  Rig rig_;
};

TEST_P(AllTerminals, GiveTheSameReplies) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one rig, so each begins by replacing the screen that the case before it
    // left.
    rig_.run(eraseWrite, c.stream.string());
    press(c.keys);
    EXPECT_EQ(rig_.run(readModified), GetParam() == serial ? c.serialReply.value_or(c.reply) : c.reply);
    EXPECT_EQ(rig_.io().aid(), c.aid);
    EXPECT_EQ(rig_.io().cursor, c.cursor);
  }
}

INSTANTIATE_TEST_SUITE_P(, AllTerminals, testing::Values(console, window, serial),
                         [](const auto& info) { return kKindNames[info.param]; });

}  // namespace
}  // namespace kova::test
