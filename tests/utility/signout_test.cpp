#include "monitor/core/command_table.h"
#include "tests/support/hosted/hosted_monitor.h"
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

// The monitor may refuse to let the terminal go; the user is signed off all the same, and is told so. (Under CESF
// itself a pseudo-terminal is sent nothing: that is how a program deletes its terminal.)
TEST(SignOff, StandsWhenTheTerminalCannotBeReleased) {
  define("transaction BYE program=SIGNOUT");
  HostedMonitor host;
  host.core().commands().serve(
      Command::setTerminal, [](auto&, const auto&) { return true; },
      [](monitor::Task&, const auto&) { return monitor::Response(Condition::notAuth); });
  Terminal terminal({.id = "E001"});
  EXPECT_THAT(terminal.run("BYE LOGOFF"), Shows("QRN2239E You are signed off, but the terminal could not be released"));
  terminal.run("CEBR").fill("===>", "GET CSCS").press(Aid::enter);
  EXPECT_THAT(terminal.row(4), StartsWith(" 00001 BYE   LOGOFF........E001"));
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
