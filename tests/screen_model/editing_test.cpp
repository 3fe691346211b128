// Screens of two rows of ten positions, drawn as text:
//   [ unprotected field   { the same, modified   | protected   / autoskip   # double-byte field   ~ mixed input
//   . null   < shift-out   > shift-in   and "$x" a double-byte character
#include <gtest/gtest.h>

#include "tests/screen_model/rig.h"

namespace kova::model {
namespace {

using namespace std::string_literals;
using namespace stream::attribute;
using stream::Builder;

// Default rules and these part in three ways the cases below pin down. A bounded erase leaves its
// fields unmodified here, backspace at the start of a field stays at 2 instead of moving to 1, and
// an insert may push text past the end of the row.
constexpr Dialect kStrict{.eraseToAddressModifies = false, .backspaceStaysInField = true, .editsReachScreenEnd = true};

// Builds the orders that draw a picture, one position for each character. In a '~' field the
// terminal adds shift markers of its own, so "~$x$y" fills seven positions, and a cursor at 5
// stands on the "$" of "$y".
std::string ordersOf(std::string_view picture) {
  Builder orders;
  for (const char c : picture) {
    switch (c) {
      case '[': orders.field(0); break;
      case '{': orders.field(kModified); break;
      case '|': orders.field(kProtected); break;
      case '/': orders.field(kAutoskip); break;
      case '#': orders.raw(asBytes("\x10\x01\x43\x38")); break;
      case '~': orders.raw(asBytes("\x10\x01\xFE\x01")); break;
      // The s suffix keeps the null as a character; a plain "\0" would convert to an empty string
      // and take no position.
      case '.': orders.text("\0"s); break;
      default: orders.text({&c, 1});
    }
  }
  return orders.string();
}

// Protection is looked at first, so a modified protected field still shows '|' or '/'. Double-byte
// and mixed fields come back as '[' or '{'.
char markOf(const Field& field) {
  if (field.isProtected()) return field.isAutoskip() ? '/' : '|';
  return field.isModified() ? '{' : '[';
}

std::string pictureOf(const Screen& screen) {
  std::string picture;
  for (Position at = 1; at <= screen.cells(); ++at) {
    const char c = static_cast<char>(screen.character(at));
    picture += screen.isAttribute(at) ? markOf(screen.fieldOf(at))
               : c == 0               ? '.'
               : c == kShiftOut       ? '<'
               : c == kShiftIn        ? '>'
                                      : c;
  }
  // Trailing nulls are cut so that expectations can stay short. On a screen of nulls the search
  // returns npos, and npos + 1 wraps to 0, which gives "".
  return picture.substr(0, picture.find_last_not_of('.') + 1);
}

struct Case {
  std::string_view before;
  Position cursor;
  std::string input;  // keys, or orders
  std::string_view after;
  Position cursorAfter;
  int alarms = 0;
  Dialect dialect = {};
};

// Each case gets a terminal of its own, so no insert mode or alarm carries over. The double-byte
// rules must be set before the picture is written, or "$x" would go in as two single characters.
void check(std::initializer_list<Case> cases, void (*apply)(Rig&, std::string_view)) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " with " + testing::PrintToString(c.input));
    Rig rig(c.dialect, ScreenStorage::display(2, 10));
    rig.screen().setDoubleByteRules({std::bitset<256>().set('$'), true});
    rig.write(ordersOf(c.before));
    rig.screen().setCursor(c.cursor);
    apply(rig, c.input);
    EXPECT_EQ(pictureOf(rig.screen()), c.after);
    EXPECT_EQ(rig.screen().cursor(), c.cursorAfter);
    EXPECT_EQ(rig.alarms, c.alarms);
  }
}

void checkKeys(std::initializer_list<Case> cases) {
  check(cases, [](Rig& rig, std::string_view keys) { rig.press(keys); });
}

void checkWrites(std::initializer_list<Case> cases) {
  // The command has to be named, because the rig's default erases the screen that the case has
  // just drawn.
  check(cases, [](Rig& rig, std::string_view orders) { rig.write(orders, 0, TerminalCommand::write); });
}

// Writing starts at the cursor and wraps: from 20, "XYZ" fills 20, 1 and 2, replacing the
// attribute at 1. A repeat stops before its address, so from 18 up to 3 it fills 18 to 20, 1 and
// 2, and a repeat up to its own start fills the whole screen.
TEST(Writes, Orders) {
  checkWrites({
      {"abc", 2, "X\tY\x13", "aXY", 4},
      {"|ab", 20, "XYZ", "YZb................X", 20},
      {"", 18, Builder().repeatUpTo(3, '*').text("x").string(), "**x..............***", 18},
      {"[a|b", 3, Builder().repeatUpTo(3, '*').string(), "********************", 3},
      {"[ab|cd[ef", 1, Builder().eraseUnprotectedUpTo(1).string(), "{..|cd{", 1},
      {"[ab|cd[ef", 3, Builder().eraseUnprotectedUpTo(9).cursor().string(), "[a.|cd[.f", 9, 0, kStrict},
      {"[ab", 1, "\x1E\x01\xC0-X", "|Xb", 1},
      {"abc", 1, "\x1D\0"s, "[bc", 1},
  });
}

// An address beyond the screen lands on the last position, so X goes to 20 and Y wraps to 1. An
// order or a double-byte character that the data cuts short is dropped whole, while the "a" before
// it stays.
TEST(Writes, HostileStreamsStayInTheBuffer) {
  checkWrites({
      {"", 1, "\x11\x07\x80XY\x13", "Y..................X", 2},
      {"", 1, "a\x11 ", "a", 1},
      {"", 1, "a\x1D", "a", 1},
      {"", 1, "a\x10\x02\xC0-B", "a", 1},
      {"", 1, "a\x14  ", "a", 1},
      {"", 1, "a\x1F\x42", "a", 1},
      {"", 1, "a$", "a", 1},
      {"", 18, "$x", ">................<$x", 18},
  });
}

// Adjacent characters share one pair of markers. A character is not split over two rows: from 9
// the shift-out takes 9, position 10 stays null and "$x" goes to 11. A repeat up to 7 from 2 has
// five positions, so it fits two characters and leaves the fifth null.
TEST(Writes, DoubleByteRunsGetMarkersOutsideDoubleByteFields) {
  checkWrites({
      {"[", 2, "a$x$yb", "[a<$x$y>b", 2},
      {"#", 2, "$x$y", "[$x$y", 2},
      {"[", 9, "$x", "[.......<.$x>", 9},
      {"#$x", 3, "\x13", "[$x", 2},
      {"#", 2, "\x14 F$x", "[$x$x", 2},
  });
}

// The form has unprotected data starting at 4, 9 and 14, and tabbing wraps among these. Newline
// goes to the first of them on or after the next row's start, so from 4 it reaches 14.
TEST(Keys, MoveTheCursor) {
  constexpr std::string_view kForm = "|a[bc|d[e.|f[g";
  checkKeys({
      {kForm, 1, "{tab}", kForm, 4},
      {kForm, 14, "{tab}", kForm, 4},
      {kForm, 5, "{backtab}", kForm, 4},
      {kForm, 4, "{backtab}", kForm, 14},
      {kForm, 9, "{home}", kForm, 4},
      {kForm, 4, "{newline}", kForm, 14},
      {kForm, 1, "{left}{up}", kForm, 10},
      {kForm, 20, "{right}{down}", kForm, 11},
      {"|a", 5, "{tab}", "|a", 1},
      {"abc", 3, "{newline}", "abc", 11},
      {"#$x$$", 2, "{right}{right}{left}", "[$x$$", 4},
  });
}

// Insert uses up nulls anywhere in the field: "a.b." has room for x and y, and z raises the alarm.
// By default delete shifts text within the row, so j at 11 stays put. A last field wraps, which is
// why erasing from 7 also clears positions 1 and 2.
TEST(Keys, TypeAndEdit) {
  checkKeys({
      {"[..|a[", 2, "xy", "{xy|a[", 5},
      {"[../a[", 2, "xyz", "{xy/a{z", 8},
      {"|ab", 2, "x{del}{eof}", "|ab", 2, 3},
      {"[ab", 1, "x", "[ab", 1, 1},
      {"[ab", 2, "\x11\x1D", "[ab", 2},
      {"[a.b.|", 2, "{ins}xyz", "{xyab|", 4, 1},
      {"[abcdefghi", 2, "{ins}x", "[abcdefghi", 2, 1},
      {"[abcdefghi", 2, "{ins}x", "{xabcdefghi", 3, 0, kStrict},
      {"[abcdefghijk", 3, "{del}", "{acdefghi.jk", 3},
      {"[ab|cd", 3, "{bs}", "{b.|cd", 2},
      {"[ab", 2, "{bs}", "[ab", 1, 1},
      {"[ab", 2, "{bs}", "[ab", 2, 1, kStrict},
      {"ab|c[de", 7, "{eof}", "..|c{d", 7},
      {"abcd", 3, "{eof}", "ab", 3},
      {"a|b{cd|e{f", 1, "{erase}", ".|b[..|e[", 5},
      {"abcd", 3, "{erase}", "", 1},
  });
}

// Inserting inside a run closes it and opens another around the new character. Overtyping instead
// keeps what follows in place: "a" over "$x" turns the four positions of "$x$y" into shift-in, a,
// blank and shift-out, and "$z" stays at 7.
TEST(Keys, KeepDoubleByteRunsBalanced) {
  checkKeys({
      {"[", 2, "$x", "[", 2, 1},
      {"#", 2, "a$x", "{$x", 4, 1},
      {"#$x", 2, "{ins}$y", "{$y$x", 4},
      {"~", 2, "$x$ya", "{<$x$y>a", 9},
      {"~ab", 2, "{ins}$x", "{<$x>ab", 5},
      {"~$x$y", 5, "{ins}a", "{<$x>a<$y>", 7},
      {"~$x$y$z", 3, "a", "{<>a <$z>", 5},
      {"~abc$y", 2, "$x", "{<$x$y>", 5},
      {"~$x$y", 5, "{eof}", "{<$x>", 5},
      {"~$xa", 2, "{del}{right}{del}{left}{del}", "{a", 2, 1},
  });
}

}  // namespace
}  // namespace kova::model
