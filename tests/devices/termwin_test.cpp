// The window terminal by itself, with its built-in keys, in a real window.
#include <gmock/gmock.h>

#include <future>

#include "common/key_map_table.h"
#include "terminal/stream/builder.h"
#include "terminal/termwin/messages.h"
#include "tests/devices/desktop.h"
#include "tests/devices/rig.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {
namespace {

using namespace testing;
using namespace stream::attribute;
using enum TerminalCommand;
using stream::Builder;

class Termwin : public Test {
 protected:
  // The X server is up by now because desktop_ is declared before rig_. For the same reason the
  // rig is destroyed first and can end its window while the server still runs. If the start fails,
  // the test's body is not run.
  void SetUp() override {
    mapDevices();
    ASSERT_EQ(rig_.useWindow(), 0);
  }

  // The window appears with the first write, so it can only be looked for after that. The
  // desktop's other functions need this call to have found it.
  void show(const Builder& orders = Builder()) {
    rig_.run(eraseWrite, orders.string());
    desktop_.findWindow();
  }

  std::string replyTo(const std::vector<std::string>& keys) {
    desktop_.press(keys);
    return rig_.run(readModified);
  }

  // The size is polled because the X server and the window's own thread change it in their own
  // time.
  [[nodiscard]] bool hasCells(int rows, int columns) const {
    const auto [width, height] = desktop_.cell();
    return waitUntil([&] { return desktop_.size() == Desktop::Size{columns * width, rows * height}; });
  }

  // Waits for either state, so a test can follow a cell that goes blank as well as one that fills.
  [[nodiscard]] bool hasInk(int row, int column, bool wanted = true) const {
    return waitUntil([&] { return (desktop_.inkIn(row, column) != 0) == wanted; });
  }

  Desktop desktop_;
  Rig rig_;
};

TEST_F(Termwin, OpensSmallWithScrollBarsAndGrowsToTheWholeScreen) {
  // Loading keys must not bring the window up; the write below does.
  rig_.run(loadKeys);
  EXPECT_EQ(rig_.request.windowShown, 0);
  show(Builder().text("TOP").at(24, 80).text("#"));
  EXPECT_TRUE(hasCells(19 + 1, 60 + 2));
  EXPECT_EQ(desktop_.largestSize(), (Desktop::Size{80 * desktop_.cell().width, 25 * desktop_.cell().height}));
  EXPECT_TRUE(hasInk(0, 1));

  // The view follows the cursor to the lower right. TOP leaves it, and its last cell, row 18 and
  // column 59 counted from 0, now has ink.
  rig_.run(write, Builder().at(24, 79).cursor().string());
  EXPECT_TRUE(hasInk(0, 1, false));
  EXPECT_TRUE(hasInk(18, 59));

  desktop_.press({"ctrl+f"});
  ASSERT_TRUE(hasCells(25, 80));
  EXPECT_TRUE(hasInk(0, 1) && hasInk(23, 79) && hasInk(24, 3));
  desktop_.press({"ctrl+r"});
  EXPECT_TRUE(hasCells(20, 62));

  desktop_.press({"ctrl+f"});
  ASSERT_TRUE(hasCells(25, 80));
  // Hiding and showing must keep both the enlarged size and the text of the screen.
  rig_.ask('H');
  EXPECT_EQ(rig_.request.windowShown, 0);
  EXPECT_FALSE(desktop_.isShown());
  rig_.ask('S');
  EXPECT_TRUE(desktop_.isShown());
  desktop_.findWindow();
  EXPECT_TRUE(hasCells(25, 80));
  EXPECT_THAT(rig_.run(readBuffer), StartsWith("TOP"));
}

TEST_F(Termwin, DrawsReverseBlinkAndOutliningButNoHiddenText) {
  // An attribute takes a cell of its own, so R is in column 1, B in column 3 and the hidden S in
  // column 5, counted from 0.
  show(Builder()
           .field(kProtected, Colour::red, Highlight::reverse)
           .text("R")
           .field(kProtected, Colour::white, Highlight::blink)
           .text("B")
           .field(kDark)
           .text("S")
           .at(3, 1)
           .raw(asBytes("\x10\x01\xC2\x0F"))
           .at(3, 6)
           .field(kProtected)
           .cursor());
  // The colours below are read just once, so the window must have been painted first.
  ASSERT_TRUE(hasInk(0, 1));
  const unsigned long ground = desktop_.colourAt(10, 10);
  const unsigned long reversed = desktop_.colourAt(0, 1);
  // The colour holds red in its upper bits and blue in its lowest eight, so this asks for more
  // than twice as much red as blue.
  EXPECT_GT(reversed >> 16, 2 * (reversed & 0xFF));
  // The three waits run from left to right, so B must be seen, vanish and be seen again.
  EXPECT_TRUE(hasInk(0, 3) && hasInk(0, 3, false) && hasInk(0, 3));
  EXPECT_EQ(desktop_.inkIn(0, 5), 0);
  // The outlined text fills columns 0 to 4 of row 2. Its right side is looked for on the left edge
  // of column 5, and its bottom on the top edge of row 3.
  for (const unsigned long edge : {desktop_.colourAt(2, 0, 0, 5), desktop_.colourAt(2, 5, 0, 5),
                                   desktop_.colourAt(2, 2, 3, 0), desktop_.colourAt(3, 2, 3, 0)}) {
    EXPECT_NE(edge, ground);
  }
}

TEST_F(Termwin, KeysOfItsOwn) {
  rig_.record().folding = ScrnDesc::Folding::upperCase;
  show();
  struct Case {
    std::vector<std::string> keys;
    Aid aid;
    std::string typed;
  };
  // In the last case Left goes back onto b and ctrl+End erases from there, so only A is sent. The
  // lower case letters come back in upper case because of the folding set above.
  for (const Case& c : {Case{{"q", "space", "KP_Add", "Control_R"}, Aid::enter, "Q +"},
                        {{"Caps_Lock", "Caps_Lock", "alt+period", "alt+3"}, Aid::pf23},
                        {{"alt+F4"}, Aid::pf16},
                        {{"a", "b", "Left", "ctrl+End", "Next"}, Aid::pf8, "A"}}) {
    rig_.run(eraseWrite);
    EXPECT_EQ(replyTo(c.keys), c.typed);
    EXPECT_EQ(rig_.io().aid(), c.aid);
  }

  // The loaded table changes only the plus of the number pad, which becomes PF5; the ordinary plus
  // key still types its character.
  const KeyMapTable table{1, {KeyMapEntry{0x4E2B, '5', KeyAction{25}}}};
  rig_.run(loadKeys, asText(bytesOf(table)));
  rig_.run(eraseWrite);
  EXPECT_EQ(replyTo({"plus", "KP_Add"}), "+");
  EXPECT_EQ(rig_.io().aid(), Aid::pf5);
}

TEST_F(Termwin, TheMouseMovesTheCursorAndSelects) {
  os::setClockSpeed(10);
  show(
      Builder().field(kProtected | kDetectable).text("?one").at(2, 1).field(kProtected | kBright).text(" go").field(0));
  desktop_.click(5, 7);
  // The click alone ends no read, so F1 is pressed to have the cursor's position reported.
  replyTo({"F1"});
  EXPECT_EQ(rig_.io().cursor, 5 * 80 + 7);

  // The double click on ?one only marks that field; the one on the bright field then ends the
  // read. The reply has the address of the marked field, position 1, and none of its text.
  desktop_.click(0, 2, 2);
  desktop_.click(1, 3, 2);
  EXPECT_EQ(rig_.run(readModified), "\x11 A");
  EXPECT_EQ(rig_.io().aid(), Aid::lightPen);
}

TEST_F(Termwin, DoubleByteTextKeepsItsMarkersToItself) {
  rig_.entry.codePage = 932;
  show(Builder().field(kModified).text("a\x88\x9F").cursor().at(20).field(kProtected));
  EXPECT_TRUE(hasInk(0, 3));
  // Column 0 is the attribute and column 1 the a. The marker before the double-byte character
  // takes column 2 and must stay blank, with the character itself after it.
  EXPECT_EQ(desktop_.inkIn(0, 2), 0);
  // The reply contains no markers. The literal is split because the b would otherwise be read as
  // another digit of \x9F.
  EXPECT_EQ(replyTo({"b", "F1"}),
            "\x11 Aa\x88\x9F"
            "b");
}

TEST_F(Termwin, AnAbandonedReadStillTakesTypingAndLosesNoKey) {
  show();
  os::setClockSpeed(100);
  rig_.run(readUnsolicited);
  EXPECT_EQ(rig_.io().aid(), Aid::absent);

  // The read is given up but the terminal is not: result stays 0, and keys pressed afterwards are
  // kept for the next read.
  rig_.record().requestStop(true);
  rig_.run(readModified);
  EXPECT_EQ(rig_.io().command, failed);
  EXPECT_EQ(rig_.result, 0);
  rig_.record().requestStop(false);

  desktop_.press({"x", "F2", "y", "F3"});
  EXPECT_TRUE(waitUntil([this] { return rig_.run(readBuffer).starts_with('x'); }));
  // The keys after F2 wait until this read has taken it, so y is not in the reply. The next read
  // sends the whole field again, now as xy.
  EXPECT_EQ(rig_.run(readModified), "x");
  EXPECT_EQ(rig_.io().aid(), Aid::pf2);
  EXPECT_EQ(rig_.run(readModified), "xy");
}

TEST_F(Termwin, WritesDoNotMixWithTypingOrPainting) {
  show();
  rig_.record().requestStop(true);
  os::setClockSpeed(100);
  rig_.run(readModified);
  // The keys are pressed on another thread, so that they arrive while the writes below are going
  // on.
  auto typing = std::async(std::launch::async, [this] { desktop_.press(std::vector<std::string>(100, "x")); });
  const Builder locked = Builder().field(kProtected).cursor().text("FIXED");
  do {
    rig_.run(eraseWrite, Builder().field(0).cursor().string());
    rig_.run(eraseWrite, locked.string());
    // An x typed into the unprotected screen must not carry over into the protected one. The null
    // is added separately because it would end the literal, and it shows that nothing follows
    // FIXED.
    ASSERT_THAT(rig_.run(readBuffer), StartsWith(std::string("\x1D-FIXED") + '\0'));
  } while (typing.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready);
}

TEST_F(Termwin, RefusesUnknownCommandsAndLogsUnknownLetters) {
  initWorkDirectory();
  for (const char command : {':', '\x80'}) {
    // An unknown command gives -1 and leaves no data. An unknown letter, further down, is only
    // logged and gives 0.
    EXPECT_EQ(rig_.run(TerminalCommand{command}, "data"), "");
    EXPECT_EQ(rig_.result, -1);
  }
  rig_.ask('X');
  EXPECT_EQ(rig_.result, 0);
  EXPECT_EQ(rig_.io().request, TerminalRequest::run);
  EXPECT_THAT(rig_.log(), ElementsAre("QRN3500E The window terminal was given the unknown request letter X"));
}

TEST_F(Termwin, APrinterStaysHiddenAndOpenUntilItsJobEnds) {
  rig_.entry.type = TerminalType::printer;
  rig_.record().medium = ScrnDesc::Medium::printer;
  const std::string line = "HELLO" + std::string(35, ' ') + "\r\n";
  // The third text ends the job and is not printed itself, so the file has just two lines and the
  // printer is closed afterwards.
  for (const char* text : {"HELLO", "HELLO", "/*EOF"}) rig_.run(eraseWrite, text, 'Q');
  EXPECT_EQ(readFile(workPath("printed.txt")), "\r\n" + line + line);
  EXPECT_EQ(rig_.record().printHandle, ScrnDesc::kPrinterClosed);
  EXPECT_FALSE(desktop_.isShown());

  // The second print has a name that worked above, yet it gives -1 as well: the failure to open
  // the first one lasts.
  for (const char* printer : {"missing/printed.txt", "printed.txt"}) {
    mapDevices(printer);
    rig_.run(eraseWrite, "HELLO", 'Q');
    EXPECT_EQ(rig_.result, -1);
  }
}

TEST(TermwinStart, FailsWithoutADisplayOrASemaphore) {
  unsetenv("DISPLAY");
  Rig rig;

  // Room for the first of its events, and no more.
  std::vector<os::Event> events;
  Status refusal = Status::ok;
  while (refusal == Status::ok) refusal = os::Event::create().moveTo(events.emplace_back());
  // The refused attempt left an empty event at the end, so taking off two frees just one real one.
  // With n events made, n + 1 are held and n - 1 remain.
  events.resize(events.size() - 2);
  EXPECT_EQ(rig.useWindow(), codeOf(refusal));

  // With events to be had again, the start gets further and fails for want of a display. It must
  // leave no entry behind for later requests.
  events.clear();
  EXPECT_EQ(rig.useWindow(), -1);
  EXPECT_FALSE(rig.request.windowEntry);
}

TEST(TermwinMessages, FormatsInsertsAndAnswersOnlyWhenOpen) {
  using termwin::TextRequest;
  // The third insert is cut to 20 characters, so its last three letters are lost. In 5%%3 the
  // first percent sign stays and %3 is replaced.
  const TextRequest given = TextRequest::of("", " a  b", "", "12345678901234567890cut");
  EXPECT_EQ(termwin::formatText("x  %1 %2 y %1%2 z 5%%3", given.inserts), "x  a b y  a b z 5%12345678901234567890");
  // Seven inserts of 20 characters would make 140; the result ends at 122.
  EXPECT_EQ(termwin::formatText("%3%3%3%3%3%3%3", given.inserts).size(), 122);

  initWorkDirectory();
  termwin::MessageService service;
  using enum TextRequest::Result;
  struct Case {
    const char* id;
    TextRequest::Result result;
    std::string text;
  };
  // One service answers all the cases in this order, so only those between OPEN and CLOSE find it
  // open. Even then QRN35 is refused as an id, while a complete id without a text gets a
  // replacement that names it.
  for (const Case& c : {Case{"QRN3500E", refused},
                        {"OPEN", done},
                        {"QRN35", refused},
                        {"QRN0000X", done, " Message QRN0000X has no text in the message file"},
                        {"GETCID", done, "KOVA message file, English"},
                        {"CLOSE", done},
                        {"GETCID", refused}}) {
    TextRequest request = TextRequest::of(c.id);
    service.answer(request);
    EXPECT_EQ(request.result, c.result) << c.id;
    EXPECT_EQ(request.text.text(), c.text);
  }
}

}  // namespace
}  // namespace kova::test
