// `kova terminal --window` and `--serial` on a running monitor.
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

#include "tests/devices/desktop.h"
#include "tests/devices/rig.h"
#include "tests/devices/scripted_display.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {
namespace {

using testing::HasSubstr;
using testing::Not;

struct Defined {
  Defined() { define("program KEYSHOW\ntransaction KEYS program=KEYSHOW"); }
};

class Owner : public testing::Test, Defined {
 protected:
  MonitorProcess monitor_;
};

TEST_F(Owner, AWindowRunsTransactionsAndClosingItStartsExit) {
  Desktop desktop;
  Child terminal = spawnKova({"terminal", "--window"});
  desktop.findWindow();
  desktop.press({"k", "e", "y", "s", "Return", "h", "i", "shift+F2", "alt+p"});
  EXPECT_TRUE(waitUntil([] { return readFile(workPath("printed.txt")).find("PF14") != std::string::npos; }));
  EXPECT_THAT(readFile(workPath("printed.txt")), HasSubstr("typed <HI>"));

  // EXIT has to wait for the transaction, and the window with it.
  desktop.askToClose();
  desktop.press({"b", "y", "e"});
  EXPECT_TRUE(desktop.isShown());
  desktop.press({"Return"});
  EXPECT_EQ(terminal.wait(), 0);
  EXPECT_THAT(terminal.output(), HasSubstr("Terminal W001 has ended"));
}

TEST_F(Owner, ASerialDisplayRunsTransactionsAndLoadsNoWindowLibrary) {
  mapDevices();
  ScriptedDisplay display({.speed = 19200, .status = "/( 8\r\r"});
  Child terminal = spawnKova({"terminal", "--serial"});
  ASSERT_TRUE(display.shows("Type a code and press Return"));
  EXPECT_TRUE(monitor_.waitForLog("QRN3616I Found a monochrome character display"));
  display.press("keys\r\033!b\r");
  EXPECT_TRUE(display.shows("PF14"));
  EXPECT_THAT(readFile("/proc/" + std::to_string(terminal.pid()) + "/maps"), Not(HasSubstr("fltk")));
  terminal.signal(SIGINT);
  EXPECT_EQ(terminal.wait(), 0);
}

TEST_F(Owner, SaysWhatToDoWithoutADevice) {
  const auto complaint = [](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "terminal");
    Child terminal = spawnKova(arguments, {.environment = {"DISPLAY"}});
    EXPECT_EQ(terminal.wait(), 1);
    return terminal.errors();
  };
  EXPECT_THAT(complaint({"--window"}), HasSubstr("DISPLAY is not set"));
  EXPECT_THAT(complaint({"--serial", "--id", "T001"}), HasSubstr("has no serial port"));
  EXPECT_THAT(complaint({"--serial"}), HasSubstr("COM1 has no path"));
  mapDevices();
  EXPECT_THAT(complaint({"--serial"}), HasSubstr("cannot open COM1"));
  EXPECT_FALSE(std::filesystem::exists(workPath("port")));
}

}  // namespace
}  // namespace kova::test
