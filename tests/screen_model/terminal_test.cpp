/*
 * Drives whole terminals through the rig and checks what they give out: replies, loaded keys, the
 * look of cells and printed paper. Most tests write orders, press keys and compare the reply byte
 * by byte. Reply addresses and cursors count from 0, while screen positions count from 1. The
 * print tests send the device to a file in the work directory and read that back.
 */
#include <gmock/gmock.h>

#include "terminal/model/appearance.h"
#include "tests/screen_model/rig.h"
#include "tests/support/machine.h"

namespace kova::model {
namespace {

using namespace std::string_literals;
using namespace stream::attribute;
using namespace stream::wcc;
using stream::Builder;
using stream::Colour;
using stream::Highlight;

constexpr KeyCode kReturn = 0x1C0D;
constexpr KeyCode kRightCtrl = 0xC200;
constexpr KeyCode kCtrlF1 = 0x5E00;
constexpr KeyCode kEsc = 0x011B;

// Several tests run under this dialect as well as the default one, to fix where the two agree and
// where they differ.
constexpr Dialect kPlain{.extendedFields = false, .searchesKeysByHalving = true, .fullCursorSelect = false};

// Goes through the terminal's own key table, unlike press(), which passes a bare action. A key
// that is not in the table throws.
bool strike(Rig& rig, KeyCode key) { return rig.terminal.perform(rig.terminal.keys().find(key).value()); }

TEST(Replies, RoundTripWithTheBuiltInKeys) {
  struct Case {
    KeyCode key;
    Aid aid;
    unsigned cursor;
    std::string_view data;
  };
  for (const Dialect& dialect : {Dialect{}, kPlain}) {
    for (const Case& c : {Case{kRightCtrl, Aid::enter, 85, "\x11\x41\x4A\x41\x42\x43\x44"},
                          {kCtrlF1, Aid::pa1, 85, ""},
                          {kEsc, Aid::clear, 0, ""}}) {
      Rig rig(dialect);
      rig.write("\x11\x41\x26\x1D\x20\x41\x42\x43\x13");
      EXPECT_FALSE(strike(rig, kReturn));
      // The return key has moved the cursor without completing a read, so it is put back behind
      // "ABC". Typing D takes it to position 86, which the reply reports as 85.
      rig.screen().setCursor(85);
      rig.press("D{ins}");
      EXPECT_TRUE(strike(rig, c.key));
      // The field is modified in each case, yet PA1 and clear send no data; enter sends the
      // address of position 82 and the text.
      EXPECT_EQ(rig.readModified(), c.data);
      EXPECT_EQ(rig.request.io.aid(), c.aid);
      EXPECT_EQ(rig.request.io.cursor, c.cursor);
      EXPECT_EQ(trimmed(rig.terminal.statusLine().substr(3)), "X SYSTEM");
    }
  }
}

// The second write resets the field at 3 first, so "old" is not sent, and then adds a modified
// field at 1920. Had the reset come last, that field would be lost too. Its data begins at
// position 1 and runs up to the attribute at 3, which is "AB" at address 0.
TEST(Replies, ResetComesBeforeTheOrdersAndTheLastFieldWraps) {
  Rig rig;
  rig.write(Builder().text("AB").field(kModified).text("old").string());
  rig.write(Builder().at(1920).field(kModified).string(), kResetModified | kAlarm, TerminalCommand::write);
  EXPECT_EQ(rig.readModified(), "\x11  AB");
  EXPECT_EQ(rig.alarms, 1);
}

TEST(Replies, HoldOnlyWholeOrdersWithinTheMaximum) {
  Rig rig(kPlain);
  rig.write(Builder().field(kModified).text("ab").field(kModified, Colour::red).text("c").string());
  const std::string whole = "\x11 Aab\x11 Dc";
  // Three bytes of the maximum are not available to the data. With 7, four remain and the text is
  // cut to "a"; with 10, seven remain, and as the second address would need eight, the reply stops
  // after the first field.
  for (const auto& [maximum, length] : {std::pair{0, 0}, {2, 0}, {5, 0}, {7, 4}, {10, 5}, {11, 8}, {12, 9}}) {
    EXPECT_EQ(rig.readModified(maximum), whole.substr(0, length)) << maximum;
  }
  // Here the maximum counts in full: four bytes are used, and the two of the next field order
  // would not fit in five.
  EXPECT_EQ(rig.readBuffer(5), "\x1D\x41\x61\x62");
  rig.entry.replyMode = ReplyMode::extendedField;
  EXPECT_EQ(rig.readBuffer(17), "\x10\x03\xC0\x41\x42\0\x41\0ab"s);
  // The two attributes take eight bytes each in this mode, and the other 1918 positions one each.
  EXPECT_EQ(rig.readBuffer().size(), 1918 + 2 * 8);
}

TEST(Replies, DescribeDoubleByteFields) {
  Rig rig;
  rig.screen().setDoubleByteRules({std::bitset<256>().set('$'), true});
  rig.write("\x10\x03\xC0\x41\x43\x38\xC2\x05$x\x1D\x41$y");
  rig.request.function = 20;
  // The reply to a modified read describes the double-byte field behind its address, but sends the
  // plain field at 4 without a description.
  EXPECT_EQ(rig.readModified(), "\x11 A\x10\x01\x43\x38$x\x11 D$y");
  rig.entry.replyMode = ReplyMode::extendedField;
  EXPECT_EQ(rig.readBuffer(30), "\x10\x06\xC0\x41\x42\0\x41\0\x43\x38\xFE\0\xC2\x05$x"s);
}

// The first character of the field decides. A blank completes the read and sends the address
// without text, "&" acts as enter and sends the text, and "?" becomes ">" and marks the field
// modified. Selecting ">" takes the mark away again. The plain dialect takes a blank in a field
// that is not detectable, and ignores "?".
TEST(Replies, CursorSelect) {
  struct Case {
    Dialect dialect;
    unsigned attributes;
    std::string_view text;
    bool completes;
    Aid aid;
    std::string_view data;
  };
  for (const Case& c : {Case{{}, kDetectable | kModified, " x", true, Aid::lightPen, "\x11 A"},
                        {{}, kBright | kModified, "&x", true, Aid::enter, "\x11 A&x"},
                        {{}, kDetectable, "?x", false, Aid::none, "\x11 A>x"},
                        {{}, kDetectable | kModified, ">x", false, Aid::none, ""},
                        {{}, kDark, " x", false, Aid::none, ""},
                        {kPlain, kModified, " x", true, Aid::lightPen, "\x11 A"},
                        {kPlain, kDetectable, "?x", false, Aid::none, ""}}) {
    SCOPED_TRACE(c.text);
    Rig rig(c.dialect);
    rig.write(Builder().field(c.attributes).text(c.text).cursor().string());
    EXPECT_EQ(rig.press("{select}"), c.completes);
    EXPECT_EQ(rig.request.io.aid(), c.aid);
    EXPECT_EQ(rig.readModified(), c.data);
  }
}

TEST(KeyTables, LoadOnlyWhatWasGiven) {
  // The count is far beyond what the rig's buffer of 4096 bytes can hold, so loading has to go by
  // the length of the data.
  KeyMapTable table{.count = 60000};
  table.entries.fill({0x00FF, 0, KeyAction::tab});
  // An action number that the terminal does not know is loaded as sendAid.
  table.entries[0] = {0x3B00, 'Z', static_cast<KeyAction>(25)};
  table.entries[1] = {0x3C00, '2', KeyAction::sendAid};
  table.entries[74] = {0x3D00, '3', KeyAction::sendAid};
  table.colours[0].normal = 0x42;

  Rig inOrder;
  inOrder.loadKeys(asText(bytesOf(table)));
  EXPECT_EQ(inOrder.terminal.keys().find(0x3B00)->action, KeyAction::sendAid);
  EXPECT_TRUE(inOrder.terminal.keys().find(0x3D00));
  // A loaded table replaces the built-in one, so keys that it leaves out are gone.
  EXPECT_FALSE(inOrder.terminal.keys().find(kEsc));
  EXPECT_EQ(inOrder.terminal.keys().colours()[0].normal, 0x42);

  Rig halving(kPlain);
  halving.loadKeys(asText(bytesOf(table)));
  // The entry behind the long run of equal filler keys is found when the table is searched in
  // order, but not by halving.
  EXPECT_FALSE(halving.terminal.keys().find(0x3D00));

  Rig cutShort;
  // Eleven bytes hold the count and the first entry but not the whole second one. The colours lie
  // further back, so the built-in ones remain.
  cutShort.loadKeys(asText(bytesOf(table)).substr(0, 11));
  EXPECT_TRUE(cutShort.terminal.keys().find(0x3B00));
  EXPECT_FALSE(cutShort.terminal.keys().find(0x3C00));
  EXPECT_EQ(cutShort.terminal.keys().colours()[0].normal, 0x03);
}

// The low four bits are the foreground, the next three the background and the top bit blinks.
// Reverse red is therefore 40, and a blinking field without a colour is 80 + 0A. A later colour
// order overrides the field's colour, and a dark field shows a blank whatever else it asks for.
TEST(Appearance, Colours) {
  struct Case {
    bool colourTerminal;
    Builder orders;
    Byte attribute;
    char shown = 'x';
  };
  const Case cases[] = {
      {true, Builder().field(kProtected), 0x03},
      {true, Builder().field(kProtected | kBright), 0x0F},
      {true, Builder().field(0), 0x0A},
      {true, Builder().field(kBright), 0x0C},
      {false, Builder().field(kProtected), 0x0A},
      {false, Builder().field(kBright), 0x0F},
      {true, Builder().field(0, Colour::red, Highlight::reverse), 0x40},
      {true, Builder().field(kProtected, Colour::standard, Highlight::blink), 0x8A},
      {true, Builder().field(0, Colour::red, Highlight::underscore).colour(Colour::yellow), 0x3E},
      {true, Builder().field(kDark, Colour::red, Highlight::reverse), 0x0A, ' '},
  };
  // Taken by value, since adding the text changes the builder and the cases are const.
  for (Case c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.orders.string()));
    Rig rig({}, ScreenStorage::display(24, 80, c.colourTerminal));
    rig.write(c.orders.text("x").string());
    // Cell 1 is position 2, the first behind the attribute.
    const Cell cell = cellsOf(rig.screen(), rig.terminal.keys().colours())[1];
    EXPECT_EQ(cell.attribute, c.attribute);
    EXPECT_EQ(cell.character, c.shown);
  }
}

// A cell can draw its left and top edges only. The box around positions 1 and 2 thus gets its
// right side from the left edge of 3, and its bottom from the top edges of 5 and 6 in the next
// row.
TEST(Appearance, ABoxIsDrawnByTheCellsAroundIt) {
  Rig rig({}, ScreenStorage::display(2, 4));
  rig.write("\x10\x01\xC2\x0Fx\x1D-");
  std::string edges;
  for (const Cell& cell : cellsOf(rig.screen(), {})) edges += " |-+"[cell.leftEdge + 2 * cell.topEdge];
  EXPECT_EQ(edges, "+-| --  ");
}

class Printing : public testing::Test {
 protected:
  // The configuration maps LPT1 to a file, and has to be written before a terminal prints.
  static ScrnDesc printing(ScrnDesc::Medium medium = ScrnDesc::Medium::display) {
    test::writeFile(test::workPath("kova.toml"), "[devices]\nLPT1 = \"" + test::workPath("paper") + "\"\n");
    ScrnDesc header = ScreenStorage::display(24, 80);
    header.medium = medium;
    header.printDevice = Name<5>("LPT1\0"s);
    return header;
  }

  static std::string paper() { return test::readFile(test::workPath("paper")); }
};

TEST_F(Printing, Formats) {
  // With a width, the screen is cut into lines of that length: position 65 starts the second line
  // of 64, and the dark text comes out as blanks. With no width the text's own control characters
  // shape the page, and hex 19 ends it.
  const std::pair<std::pair<std::string, unsigned>, std::string> cases[] = {
      {{"HELLO", kPrint40}, padded("HELLO", 40) + "\r\n"},
      {{Builder().text("a\n").field(kDark).text("secret").field(0).at(65).text("b").string(), kPrint64},
       padded("a", 64) + "\r\n" + padded("b", 64) + "\r\n"},
      {{"a\n\nb\rc\fd\x19never", 0}, "a\r\n\r\nb\rc\r\f d\r\n"},
      {{"a\n\x19", 0}, "a\r\n"},
  };
  for (const auto& [write, expected] : cases) {
    Rig rig({}, printing());
    test::writeFile(test::workPath("paper"), "");
    EXPECT_TRUE(rig.write(write.first, write.second | kStartPrint));
    EXPECT_EQ(paper(), "\r\n" + expected);
    EXPECT_EQ(rig.storage.record().printHandle == ScrnDesc::kPrinterClosed, write.second != 0);
  }
}

TEST_F(Printing, APrinterTerminalKeepsItsDeviceUntilTheEndOfTheJob) {
  Rig rig({}, printing(ScrnDesc::Medium::printer));
  rig.write("one\x19", kStartPrint | kAlarm);
  rig.write("two\n/*EOF\nthree", kStartPrint);
  EXPECT_EQ(paper(), "\r\none\r\ntwo\r\n");
  EXPECT_EQ(rig.storage.record().printHandle, ScrnDesc::kPrinterClosed);
  EXPECT_EQ(rig.alarms, 0);
}

TEST_F(Printing, ADeviceThatFailedIsTriedAgainOnlyWhereTheDialectSaysSo) {
  for (const bool retries : {false, true}) {
    Rig rig({.retriesPrinter = retries}, printing());
    // A name that cannot be printed to makes the first write fail. The right name is put back
    // afterwards, so the second result depends on the dialect alone.
    const Name<5> device = std::exchange(rig.storage.record().printDevice, Name<5>("/\0"s));
    EXPECT_FALSE(rig.write("x", kStartPrint | kPrint80));
    EXPECT_EQ(rig.storage.record().printHandle, ScrnDesc::kPrinterFailed);
    rig.storage.record().printDevice = device;
    EXPECT_EQ(rig.write("x", kStartPrint | kPrint80), retries);
  }
}

}  // namespace
}  // namespace kova::model
