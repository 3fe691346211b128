#include "common/help_record.h"
#include "platform/filemgr/keyed_file.h"
#include "tests/epi/probe/probed_monitor.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

using testing::AllOf;
using testing::Not;

void addGeneralHelpPage(Name<8> id, unsigned page, std::uint16_t pageCount, std::string_view title) {
  initWorkDirectory();
  auto record = filledWith<HelpRecord>(' ');
  record.key = HelpKey::of(id, page);
  record.pageCount = pageCount;
  record.compress(Name<HelpRecord::kPageSize>(title).view());
  filemgr::KeyedFile file;
  ASSERT_EQ(file.open(workPath("DATA/QRNHLFT1.BTR")), filemgr::FileStatus::ok);
  ASSERT_EQ(file.insert(bytesOf(record)), filemgr::FileStatus::ok);
}

TEST(Help, FindsTheItemHoweverItIsTyped) {
  addGeneralHelpPage("0077", 1, 1, "BYNUMBER");
  const MonitorProcess monitor;
  Terminal terminal;
  const std::pair<std::string_view, std::string_view> cases[] = {{"HELP   QRN4101E", "HELP was typed by itself"},
                                                                 {"help 4101", "HELP was typed by itself"},
                                                                 {"HELP 77", "BYNUMBER"},
                                                                 {"HELP INDEX", "What KOVA can do"},
                                                                 {"HELPCESF", "Sign off"},
                                                                 {"HELP WJXDBM1XYZ", "Browse a temporary"},
                                                                 {"HELP 1A", "There is no help for QRN0001"}};
  for (const auto& [input, expected] : cases) {
    EXPECT_THAT(terminal.run(input), Shows(expected)) << input;
    EXPECT_EQ(terminal.press(Aid::pf3).text(), std::string(24, '\n'));
  }
  EXPECT_THAT(terminal.run("HELP"), Shows("QRN4101E Name a topic: HELP INDEX"));
}

// Each is given when the transaction is defined, but not to run where it was asked for.
TEST(Help, ExplainsTheRefusalsOfATransactionThatRunsElsewhere) {
  const MonitorProcess monitor;
  Terminal terminal;
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"HELP 1772", "defined to run on a partner system"},
      {"HELP 6206", "defined to run on yet another system"},
      {"HELP 9003", "Type its code there at a terminal of that system"}};
  for (const auto& [input, expected] : cases) {
    EXPECT_THAT(terminal.run(input), Shows(expected)) << input;
    terminal.press(Aid::pf3);
  }
}

TEST(Help, TakesTheItemFromAFormattedScreenToo) {
  const MonitorProcess monitor;
  Terminal terminal;
  terminal.run("CSSF").fill({1, 1}, "HELPCEBR").press(Aid::enter);
  EXPECT_THAT(terminal, Shows("Browse a temporary storage queue"));
}

TEST(Help, ReadsNoMoreThanAShortCommarea) {
  const MonitorProcess monitor = probedMonitor();
  Terminal terminal;
  EXPECT_THAT(terminal.run("PROB HELP"), Shows("Browse a temporary storage queue"));
}

TEST(Help, OffersOnlyThePagesThatThereAre) {
  addGeneralHelpPage("GAPPY", 1, 3, "FIRST");
  addGeneralHelpPage("GAPPY", 3, 9, "THIRD");
  const MonitorProcess monitor;
  Terminal terminal;
  const auto back = Shows("F7=Back");
  const auto forward = Shows("F8=Forward");

  terminal.run("HELP GAPPY").press(Aid::pf7).press(Aid::clear).press(Aid::enter);
  EXPECT_THAT(terminal, AllOf(Shows("FIRST"), Not(back), forward));
  EXPECT_THAT(terminal.press(Aid::pf8), AllOf(Shows("Help page not found"), back, forward));
  EXPECT_THAT(terminal.press(Aid::pf8).press(Aid::pf8), AllOf(Shows("THIRD"), back, Not(forward)));
  EXPECT_THAT(terminal.press(Aid::pf7).press(Aid::pf7), Shows("FIRST"));
  EXPECT_FALSE(terminal.press(Aid::pf3).inTransaction());
  EXPECT_FALSE(terminal.run("HELP NOTHING").press(Aid::pa1).inTransaction());
}

}  // namespace
}  // namespace kova::test
