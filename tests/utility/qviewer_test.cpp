#include "platform/base/text.h"
#include "tests/epi/probe/probed_monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

constexpr unsigned kFirstDataRow = 3;
constexpr unsigned kLastDataRow = 19;
constexpr unsigned kMessageRow = 20;

class Cebr : public testing::Test {
 protected:
  Terminal& command(std::string_view text) { return terminal.fill("COMMAND ===>", text).press(Aid::enter); }

  // "top 1-16", "24-40", "32-40 bottom".
  std::string page() const {
    std::vector<std::uint64_t> items;
    for (unsigned row = kFirstDataRow; row <= kLastDataRow; ++row) {
      if (const auto number = parseUnsigned(padded(terminal.row(row), 6).substr(1))) items.push_back(*number);
    }
    const std::string range = items.empty() ? "none" : std::to_string(items[0]) + '-' + std::to_string(items.back());
    return (terminal.shows("TOP OF QUEUE") ? "top " : "") + range +
           (terminal.shows("BOTTOM OF QUEUE") ? " bottom" : "");
  }

  std::string message() const { return std::string(trimmed(terminal.row(kMessageRow))); }
  std::string column() const { return terminal.fieldAfter("COLUMN").text; }

  MonitorProcess monitor = probedMonitor("tdqueue SPAR");
  Terminal terminal{{.id = "E001"}};
};

TEST_F(Cebr, KeysAndCommandsMoveThroughFortyItems) {
  terminal.run("PROB FILL FORTY 40 20").run("cebr forty");
  EXPECT_EQ(page(), "top 1-16");
  EXPECT_EQ(terminal.row(4), " 00001 ITEM 1.            $");
  EXPECT_EQ(terminal.fieldAfter("OF").text, "00040");
  EXPECT_EQ(terminal.cursor(), terminal.inputAfter("COMMAND ===>").start);

  const std::pair<Aid, std::string_view> keys[] = {
      {Aid::pf8, "9-25"},         {Aid::pf11, "25-40 bottom"}, {Aid::pf11, "32-40 bottom"}, {Aid::pf10, "16-32"},
      {Aid::pf7, "8-24"},         {Aid::clear, "8-24"},        {Aid::pf12, "8-24"},         {Aid::pf7, "top 1-16"},
      {Aid::pf5, "32-40 bottom"}, {Aid::pf4, "top 1-16"}};
  for (const auto& [key, expected] : keys) {
    terminal.press(key);
    EXPECT_EQ(page(), expected) << "after key " << static_cast<char>(key);
  }
  const std::pair<std::string_view, std::string_view> commands[] = {
      {"BOTTOM", "24-40"}, {"L 5", "5-21"}, {"NONSENSE", "5-21"}, {"LINE 41", "32-40 bottom"}, {"  T", "top 1-16"}};
  for (const auto& [text, expected] : commands) {
    command(text);
    EXPECT_EQ(page(), expected) << "after " << text;
  }

  EXPECT_THAT(terminal.press(Aid::pf1), Shows("Destroy the current queue."));
  EXPECT_THAT(terminal.press(Aid::pf3), Shows("BROWSE HAS ENDED NORMALLY."));
  EXPECT_FALSE(terminal.inTransaction());
}

TEST_F(Cebr, LongItemsScrollSidewaysInCharactersAndInHex) {
  terminal.run("PROB FILL WIDE 2 160").run("CEBR WIDE");
  for (const std::string_view expected : {"00073", "00145", "00088", "00016", "00001", "00073"}) {
    terminal.press(Aid::pf9);
    EXPECT_EQ(column(), expected);
  }
  EXPECT_EQ(command("C 160").row(4), " 00001 $");
  EXPECT_THAT(command("COLUMN 0").press(Aid::pf2), Shows("00001 4954454D20310120"));
  EXPECT_EQ(column(), "00001");
  terminal.press(Aid::pf9);
  EXPECT_EQ(column(), "00037");
  command("C -1");
  EXPECT_EQ(column(), "00124");
}

TEST_F(Cebr, SaysWhatIsMissing) {
  terminal.run("PROB FILL CEBRE001 3 20").run("CEBR");
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"LINE", "LINE NUMBER IS MISSING"},
      {"C", "COLUMN NUMBER IS MISSING"},
      {"PUT", "NAME OF TRANSIENT DATA QUEUE IS MISSING"},
      {"GET NOPE", "TRANSIENT DATA QUEUE \"NOPE    \" DOES NOT EXIST"},
      {"P NONE", "TRANSIENT DATA QUEUE \"NONE    \" DOES NOT EXIST"},
      {"TOP", ""}};
  for (const auto& [text, expected] : cases) {
    command(text);
    EXPECT_EQ(message(), expected);
    EXPECT_EQ(page(), "top 1-3 bottom") << "after " << text;
  }
  command("TERM T009");
  EXPECT_EQ(message(), "TEMPORARY STORAGE QUEUE CEBRT009 IS EMPTY");
  EXPECT_EQ(page(), "top none bottom");
  command("PUT SPAR");
  EXPECT_EQ(message(), "TEMPORARY STORAGE QUEUE CEBRT009 IS EMPTY");
}

TEST_F(Cebr, PutCopiesAndGetDrains) {
  terminal.run("PROB FILL SOME 3 20").run("CEBR SOME");
  command("PUT SPAR");
  EXPECT_THAT(command("GET SPAR"), Shows("00006 ITEM 3.            $"));
  command("GET SPAR");
  EXPECT_EQ(page(), "top 1-6 bottom");
}

TEST_F(Cebr, AnEmptyEnterDoesNotPurgeAgain) {
  terminal.run("PROB FILL DOOMED 3 20").run("PROB FILL KEPT 5 20").run("CEBR DOOMED");
  EXPECT_THAT(command("PURGE"), Shows("DOOMED   IS EMPTY"));
  terminal.fill("QUEUE", "KEPT").press(Aid::enter).press(Aid::enter).press(Aid::enter);
  EXPECT_EQ(page(), "top 1-5 bottom");
}

TEST_F(Cebr, ReturnsToTheDiagnosticDisplay) {
  terminal.run("PROB EDF");
  EXPECT_THAT(terminal, testing::AllOf(Shows("CEBR (from EDF)"), Shows("CEBRT777"), Shows("RETURN TO EDF")));
  EXPECT_THAT(terminal.press(Aid::pf3), Shows("BACK IN THE CALLER"));
}

}  // namespace
}  // namespace kova::test
