// The two screens that are not table programs: the settings and the list of maps.
#include <unistd.h>

#include "common/global_area.h"
#include "common/screen_record.h"
#include "common/system_names.h"
#include "platform/filemgr/keyed_file.h"
#include "platform/ipc/memory.h"
#include "tests/resdef/operator.h"
#include "tests/support/machine.h"
#include "tests/support/wait.h"

namespace kova::test {
namespace {

// Reads the area that the running monitor shares, so a monitor must be up. The ten bytes are the
// flag, four of the code, the choice of which, and four of the terminal id: Y, PAY1, C, S001.
std::string storedSettings() {
  const auto block = os::SharedBlock::open(kGlobalAreaName);
  return std::string(asText(bytesOf(recordIn<QrnGlobalArea>(block->bytes())->settings)));
}

TEST(Settings, OneTerminalAtATimeChangesThem) {
  define("transaction PAY1 program=UPPER");
  MonitorProcess monitor;
  Operator first(Choice::settings, {.id = "S001"});
  Terminal second;
  EXPECT_THAT(second.run("CSFE"), Shows("QRN4400W"));

  EXPECT_EQ(first.enter({{"Single one out", "Y"}}), "QRN4404E");
  // The Y typed before is still on the screen, so these cases are tried with the choice switched
  // on. PAY1 gets past the check that stops NONE because it was defined at the top.
  first.expectRefusals({{{{"Its code", "CECI"}}, "QRN4408E"},
                        {{{"Its code", "NONE"}}, "QRN4405E"},
                        {{{"Single one out", "X"}, {"Which", "X"}}, "QRN4403E"},
                        {{{"Which", "X"}, {"Its code", "PAY1"}}, "QRN4406E"}});
  // The refused entries have left the settings at their initial zeros.
  EXPECT_EQ(storedSettings(), std::string(10, '\0'));
  EXPECT_EQ(first.enter({{"Its code", "PAY1"}, {"Which", "C"}}), "QRN4407I");
  EXPECT_EQ(storedSettings(), "YPAY1CS001");

  EXPECT_EQ(first.hit(Aid::clear), "QRN4401E");
  // PF3 first comes back from the PF1 screen with the entries kept, and only the next one leaves
  // the settings and frees them for the second terminal.
  EXPECT_THAT(first.press(Aid::pf1).press(Aid::pf3), Shows("PAY1"));
  EXPECT_THAT(first.press(Aid::pf3), Shows("QRN4402I"));
  EXPECT_THAT(second.run("CSFE"), Shows("S001"));
}

TEST(Settings, ALostTerminalLetsGoOfThem) {
  MonitorProcess monitor;
  // The child ends by _exit, which runs no destructors, so the terminal vanishes without signing
  // off. Its exit status tells whether it had got hold of the settings.
  Child lost = Child::fork([] {
    Terminal terminal;
    ::_exit(terminal.run("CSFE").shows("Single one out") ? 0 : 1);
    return 1;
  });
  ASSERT_EQ(lost.wait(), 0);
  Terminal next;
  // The monitor may notice the loss only after a while, so the transaction is tried until it gets
  // in.
  EXPECT_TRUE(waitUntil([&] { return next.run("CSFE").shows("Single one out"); }));
}

class ScreenList : public testing::Test {
 protected:
  // Copies of the menu, as AAA/MAP1 to AAA/MAP3.
  ScreenList() {
    filemgr::KeyedFile file;
    std::vector<Byte> buffer(kMaxScreenRecordSize);
    EXPECT_EQ(file.open(workPath("DATA/QRNMSFSC.BTR")), filemgr::FileStatus::ok);
    // The record lies in the buffer, so writing a new key there changes what menu refers to. Each
    // insert stores the same screen under another name.
    const ConstBytes menu = file.read(asBytes("QRNDEFM QRNDEF1 "), buffer).record;
    for (const Name<8> map : {Name<8>("MAP1"), Name<8>("MAP2"), Name<8>("MAP3")}) {
      *recordIn<ScreenKey>(Bytes(buffer)) = {"AAA", map};
      EXPECT_EQ(file.insert(menu), filemgr::FileStatus::ok);
    }
    // The monitor and the terminal are members and thus exist before this body runs, but the list
    // is opened only here, when the copies are in the file.
    person.run("CSCA");
  }

  Terminal& mark(unsigned row, std::string_view with = "/") { return person.fill({11 + row, 4}, with); }
  Terminal& choose(std::string_view action) { return person.moveTo(person.find(action)).press(Aid::enter); }
  std::string mapIn(unsigned row) const { return person.fieldAt({11 + row, 18}).text; }

  MonitorProcess monitor;
  Terminal person;
};

TEST_F(ScreenList, ShowsMarkedMapsAndPages) {
  EXPECT_THAT(person.press(Aid::enter), Shows("QRN1802E"));
  EXPECT_THAT(mark(1, "X").press(Aid::enter), Shows("QRN1807E"));
  // Two marks bring two maps, one after the other. Both are copies of the menu and show its text,
  // and a third ENTER is back at the list.
  mark(0);
  EXPECT_THAT(mark(1).press(Aid::enter), Shows("Type a number"));
  EXPECT_THAT(person.press(Aid::enter), Shows("Type a number"));
  EXPECT_THAT(person.press(Aid::enter), Shows("Screen definitions"));

  // Pages overlap by one row: the tenth map of this page comes first on the next.
  const std::string last = mapIn(9);
  person.press(Aid::pf8);
  EXPECT_EQ(mapIn(0), last);
  person.press(Aid::pf7);
  EXPECT_EQ(mapIn(0), "MAP1");
  person.fill("Mapset . .", "ZZZ");
  EXPECT_THAT(choose("Search"), testing::AllOf(Shows("F7="), testing::Not(Shows("F8="))));
  EXPECT_THAT(person.fill("Mapset . .", "ZZZ").press(Aid::enter), Shows("QRN1803E"));
}

TEST_F(ScreenList, DeletesOnlyWhatItHasAskedAbout) {
  mark(1);
  EXPECT_THAT(choose("Delete"), Shows("QRN1801I"));
  // A further mark while the question is open makes it ask anew instead of deleting. From there
  // each map has its own question and its own ENTER, and with both gone MAP3 moves up to the first
  // row.
  EXPECT_THAT(mark(0).press(Aid::enter), Shows("QRN1801I"));
  for (const std::string_view message : {"QRN1810I", "QRN1801I", "QRN1810I"}) {
    EXPECT_THAT(person.press(Aid::enter), Shows(message));
  }
  person.press(Aid::enter);
  EXPECT_EQ(mapIn(0), "MAP3");

  person.fill("Mapset . .", "QRNSCRM").fill("Map . .", "QRNSCR1");
  EXPECT_THAT(person.press(Aid::enter), Shows("QRN1822E"));
  // A second ENTER must not pass for a confirmation after this refusal.
  EXPECT_THAT(person.press(Aid::enter), Shows("QRN1822E"));
}

}  // namespace
}  // namespace kova::test
