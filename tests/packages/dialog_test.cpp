// CAEX.
#include <future>

#include "monitor/core/command_table.h"
#include "platform/base/text.h"
#include "tests/packages/fixture.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr unsigned kFirstRow = 10;
constexpr unsigned kMainMark = 5;
constexpr unsigned kBackupMark = 41;

void addEntry(std::string_view group, char kind = 'D', std::string_view name = "NAME", const char* file = kPackage) {
  const package::ResourceKey key{Name<8>(group), static_cast<package::PackageKind>(kind), Name<20>(name)};
  addRecord(file, package::PackageRecord{{key, "000"}}.stored());
}

// Operates the CAEX dialog as a user would, by text and position on the screen. start() has to
// come first, because screen() dereferences the terminal that it creates.
class Caex : public Packages {
 protected:
  Terminal& start() {
    // The monitor starts on first use, and has to be running before the terminal connects.
    monitor();
    return terminal_.emplace().run("CAEX");
  }
  void TearDown() override { terminal_.reset(); }

  Terminal& screen() { return *terminal_; }
  Terminal& choose(std::string_view action) { return screen().moveTo(screen().find(action)).press(Aid::enter); }
  Terminal& mark(unsigned line, std::string_view text = "/", unsigned column = kMainMark) {
    return screen().fill({kFirstRow + line, column}, text);
  }
  Terminal& typeGroup(std::string_view text) { return screen().fill("to delete . .", text); }

  std::string groups(unsigned column = kMainMark) {
    std::string names;
    // A name stands four columns to the right of its mark. Unused rows add just blanks, which the
    // trimming removes at the end of the list.
    for (unsigned row = kFirstRow; row < kFirstRow + 10; ++row) names += screen().fieldAt({row, column + 4}).text + ' ';
    return std::string(trimmed(names));
  }

 private:
  std::optional<Terminal> terminal_;
};

// Eight characters fill the field, at which a terminal moves on to the next input field. The
// cursor must stay in this row and not land among the actions at the top.
TEST_F(Caex, AFullGroupNameKeepsTheCursorOffTheActionBar) {
  start();
  const Place field = screen().inputAfter("to delete . .").start;
  EXPECT_EQ(screen().moveTo(field).type("EIGHTCHR").cursor().row, field.row);
}

TEST_F(Caex, PagesThroughTheGroupsOfTheActivePackage) {
  for (const char group : std::string_view("ABCDEFGHIJKLMNOPQRST")) {
    // Two records in each group show that a group is listed once, not once per record.
    for (const std::string_view name : {"ONE", "TWO"}) addEntry({&group, 1}, 'D', name);
  }
  addEntry("", 'F', "USER", kBackup);
  addEntry("", 'N', "FC", kBackup);
  start();
  // Records without a group are listed under a name that depends on their kind: F appears as SNT
  // and N as CVT.
  EXPECT_EQ(groups(kBackupMark), "SNT CVT");
  EXPECT_EQ(screen().cursor(), (Place{kFirstRow, kMainMark}));

  // Twenty groups fill two pages of ten. Paging beyond either end keeps the page, and so does
  // Clear.
  const std::pair<Aid, std::string_view> keys[] = {{Aid::pf7, "A B C D E F G H I J"},
                                                   {Aid::pf8, "K L M N O P Q R S T"},
                                                   {Aid::pf8, "K L M N O P Q R S T"},
                                                   {Aid::clear, "K L M N O P Q R S T"},
                                                   {Aid::pf7, "A B C D E F G H I J"}};
  for (const auto& [key, expected] : keys) {
    screen().press(key);
    EXPECT_EQ(groups(), expected);
  }
  // The list starts at the first group not below the typed text, so RA leads to S. ZZ is beyond
  // the last group, and the list then shows that last one.
  for (const auto& [typed, expected] : {std::pair("RA", "S T"), {"ZZ", "T"}}) {
    typeGroup(typed);
    choose("Start");
    EXPECT_EQ(groups(), expected);
  }
  // Ten rows back from T is J, so pages need not begin at multiples of ten.
  screen().press(Aid::pf7);
  EXPECT_EQ(groups(), "J K L M N O P Q R S");

  // PF10 goes to the action bar, and a second PF10 returns to the place it was pressed from.
  EXPECT_EQ(screen().moveTo({12, kMainMark}).press(Aid::pf10).cursor(), (Place{1, 2}));
  EXPECT_EQ(screen().press(Aid::pf10).cursor(), (Place{12, kMainMark}));
  EXPECT_THAT(screen().press(Aid::pf1), Shows("Only look."));
  EXPECT_THAT(screen().press(Aid::pf3), Shows("Backup package"));
  EXPECT_THAT(screen().press(Aid::pf12), Not(Shows("Backup package")));
}

TEST_F(Caex, AMarkDeletesThatVeryGroupAndTheFieldAPattern) {
  addEntry("", 'F');
  addEntry("", 'N');
  for (const std::string_view group : {"*", "AB", "AC", "B", "CVT", "SNT"}) addEntry(group, 'G');
  addEntry("SPARE", 'D', "NAME", kBackup);
  start();
  choose("Delete");
  // The rows are SNT, CVT, *, AB, AC, B, CVT, SNT, counted from 0. Row 2 is the group really named
  // *, which must not act as a pattern, and row 7 is the group SNT, not the ungrouped entry in row
  // 0.
  mark(2);
  EXPECT_THAT(mark(7).press(Aid::enter), Shows("QRN1319I"));
  EXPECT_THAT(screen().press(Aid::enter), Shows("QRN1304I"));
  EXPECT_EQ(groups(), "SNT CVT AB AC B CVT");

  // Enter is pressed twice, first to check and then to confirm. CVT typed in the field removes the
  // ungrouped N record and leaves the group of that name, while A? takes AB and AC.
  for (const std::string_view pattern : {"CVT", "A?"}) typeGroup(pattern).press(Aid::enter).press(Aid::enter);
  EXPECT_THAT(keysOf(), ElementsAre(" F NAME 000", "B G NAME 000", "CVT G NAME 000"));
  EXPECT_THAT(report(), HasSubstr("QRN1325I QRNAEFIE TCT/TCS NAME in AC was deleted"));
  EXPECT_THAT(typeGroup("NONE").press(Aid::enter).press(Aid::enter), Shows("QRN1327E"));

  choose("Backup");
  typeGroup("*").press(Aid::enter).press(Aid::enter);
  EXPECT_EQ(groups(kBackupMark), "");
  // The three records left in the active package show that * reached the backup alone.
  EXPECT_EQ(keysOf().size(), 3);
}

TEST_F(Caex, NothingIsDeletedThatWasNotCheckedAndConfirmed) {
  for (const std::string_view group : {"A", "B"}) addEntry(group);
  start();
  // Without an action chosen, a mark and two Enters must delete nothing.
  mark(0).press(Aid::enter).press(Aid::enter);
  mark(0, " ");
  EXPECT_THAT(choose("Delete").press(Aid::enter), Shows("QRN1320E"));
  EXPECT_THAT(mark(1, "X").press(Aid::enter), Shows("QRN1318E"));
  EXPECT_EQ(screen().cursor(), (Place{kFirstRow + 1, kMainMark}));
  EXPECT_THAT(mark(1).press(Aid::enter), Shows("QRN1319I"));
  for (const std::string_view pattern : {"*A", "A B", "A-"}) {
    EXPECT_THAT(typeGroup(pattern).press(Aid::enter), Shows("QRN1306E"));
  }
  EXPECT_THAT(typeGroup("A").press(Aid::enter), Shows("QRN1319I"));
  // The confirmation asked for was for A. The text has changed since, so Enter must ask again,
  // even after a trip to the action bar and back.
  EXPECT_THAT(typeGroup("*").press(Aid::pf10).press(Aid::pf10).press(Aid::enter), Shows("QRN1319I"));
  EXPECT_THAT(screen().press(Aid::pf12), Not(Shows("QRN1319I")));
  EXPECT_EQ(screen().fieldAt({kFirstRow + 1, kMainMark}).text, "");
  EXPECT_EQ(keysOf().size(), 2);
}

TEST_F(Caex, AFailureIsNotHiddenByTheSuccessMessage) {
  define("file QRNAEFIE state=disabled");
  EXPECT_THAT(start(), Shows("QRN1315W Package QRNAEFIE"));
  choose("Delete");
  // The warning about the disabled file must still be on the screen after the confirming Enter.
  EXPECT_THAT(typeGroup("*").press(Aid::enter).press(Aid::enter), Shows("QRN1315W"));
}

// Another program deletes the first record of the group after the browse has found it, and before it is deleted here.
TEST_F(Caex, StopsDeletingWhenARecordHasGoneMeanwhile) {
  for (const std::string_view group : {"A", "B"}) addEntry(group);
  start();
  bool overtaken = false;
  // Hooks into the delete command. The first function returns false, so the command still takes
  // its normal course and the second is not used.
  monitor().core().commands().serve(
      Command::deleteRecord,
      [&overtaken](auto&, const auto&) {
        // The exchange lets this happen once, on the first delete. Waiting for the other thread
        // makes sure the record is gone before the command goes on. The blanks fill the group to
        // eight characters, so that no longer name starting with A matches.
        if (!std::exchange(overtaken, true)) std::async(std::launch::async, eraseRecords, kPackage, "A       ").get();
        return false;
      },
      [](monitor::Task&, const auto&) { return monitor::Response(); });
  choose("Delete");
  EXPECT_THAT(typeGroup("*").press(Aid::enter).press(Aid::enter),
              Shows("QRN1316E Package QRNAEFIE changed meanwhile; deleting has stopped"));
  EXPECT_TRUE(overtaken);
  // B is still there, so the deletion did not go on to the next group.
  EXPECT_THAT(keysOf(), ElementsAre("B D NAME 000"));
  EXPECT_THAT(report(), Not(HasSubstr("QRN1325I")));
}

}  // namespace
}  // namespace kova::test
