#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

using testing::StartsWith;

TEST(SignOff, LogsWhatItDoesAndReleasesTheTerminalOnRequest) {
  const MonitorProcess monitor;
  Terminal({.id = "E001"}).run("CESF").run("cesf   logon, and far more than thirty characters").waitUntilEnded();
  Terminal({.id = "E002"}).signOff();

  Terminal reader;
  reader.run("CEBR").fill("===>", "GET CSCS").press(Aid::enter);
  EXPECT_THAT(reader.row(4), StartsWith(" 00001 CESF        ........E001"));
  EXPECT_THAT(reader.row(5), StartsWith(" 00002 CESF  LOGOFF........E001"));
  EXPECT_THAT(reader.row(6), StartsWith(" 00003 CESF  LOGOFF........E002"));
}

TEST(SignOff, RefusesCssfAndOtherOperands) {
  define("transaction BYE program=SIGNOUT");
  const MonitorProcess monitor;
  Terminal terminal;
  EXPECT_THAT(terminal.run("CSSF LOGOFF").row(24), StartsWith(" QRN2235E"));
  EXPECT_TRUE(terminal.fieldAt({24, 2}).isProtected && terminal.fieldAt({24, 2}).bright);
  EXPECT_THAT(terminal.run("BYE NOW"), Shows("QRN2231E BYE takes no operand"));
  EXPECT_THAT(terminal.run("CEBR").fill("===>", "GET CSCS").press(Aid::enter), Shows("IS EMPTY"));
  EXPECT_THAT(terminal.press(Aid::pf3).run("BYE"), Shows("QRN2230I"));
}

}  // namespace
}  // namespace kova::test
