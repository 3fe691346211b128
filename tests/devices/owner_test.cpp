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

// As a base class this is built before the members of Owner, so the program and its transaction
// are defined before monitor_ is constructed. A test without the fixture has to keep that order
// itself.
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
  // The first word and its Return start KEYS. Then hi and shift+F2, which arrives as PF14, are the
  // input to it, and alt+p prints the screen that results.
  desktop.press({"k", "e", "y", "s", "Return", "h", "i", "shift+F2", "alt+p"});
  // Another process writes the file, so it is polled until PF14 is there; the typed text is then
  // looked for just once.
  EXPECT_TRUE(waitUntil([] { return readFile(workPath("printed.txt")).find("PF14") != std::string::npos; }));
  EXPECT_THAT(readFile(workPath("printed.txt")), HasSubstr("typed <HI>"));

  // EXIT has to wait for the transaction, and the window with it.
  desktop.askToClose();
  desktop.press({"b", "y", "e"});
  // Until Return is pressed the transaction still waits for its input, so neither the window nor
  // the terminal process may have ended.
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
  // The map has to be read while the process runs. After its end there would be no libraries left
  // to find, and the check would pass without showing anything.
  EXPECT_THAT(readFile("/proc/" + std::to_string(terminal.pid()) + "/maps"), Not(HasSubstr("fltk")));
  terminal.signal(SIGINT);
  EXPECT_EQ(terminal.wait(), 0);
}

// With no keyboard in their definitions they have the built-in keys, with which Return only moves the cursor.
TEST(OwnerWithBuiltInKeys, NamesTheKeyThatSendsEnter) {
  const Defined defined;
  define("terminal W009 printer=LPT1 session=window\nterminal S009 type=serial serialPort=COM1 lineSpeed=19200");
  mapDevices();
  MonitorProcess monitor;
  const auto printed = [](const std::string& text) {
    return waitUntil([&] { return readFile(workPath("printed.txt")).find(text) != std::string::npos; });
  };
  {
    Desktop desktop;
    Child window = spawnKova({"terminal", "--window", "--id", "W009"});
    desktop.findWindow();
    desktop.press({"alt+p"});
    EXPECT_TRUE(printed("Type a code and press Right Ctrl:"));
    desktop.press({"k", "e", "y", "s", "Return", "Control_R", "alt+p"});
    EXPECT_TRUE(printed("started with <KEYS>"));
    window.signal(SIGINT);
    EXPECT_EQ(window.wait(), 0);
  }
  ScriptedDisplay display({.speed = 19200, .status = "/( 8\r\r"});
  Child serial = spawnKova({"terminal", "--serial", "--id", "S009"});
  ASSERT_TRUE(display.shows("Type a code and press Ctrl-J:"));
  // Here \r only moves the cursor, and it is \n, which is Ctrl-J, that sends the code.
  display.press("keys\r\n");
  EXPECT_TRUE(display.shows("started with <KEYS>"));
  serial.signal(SIGINT);
  EXPECT_EQ(serial.wait(), 0);
}

TEST_F(Owner, SaysWhatToDoWithoutADevice) {
  const auto complaint = [](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "terminal");
    Child terminal = spawnKova(arguments, {.environment = {"DISPLAY"}});
    EXPECT_EQ(terminal.wait(), 1);
    return terminal.errors();
  };
  // Each case gets one step further than the one before on the serial side: a terminal without a
  // port, a port without a path, and last a path at which no display has put its link.
  EXPECT_THAT(complaint({"--window"}), HasSubstr("DISPLAY is not set"));
  EXPECT_THAT(complaint({"--serial", "--id", "T001"}), HasSubstr("has no serial port"));
  EXPECT_THAT(complaint({"--serial"}), HasSubstr("COM1 has no path"));
  mapDevices();
  EXPECT_THAT(complaint({"--serial"}), HasSubstr("cannot open COM1"));
  // A failed open must not create an ordinary file at the place where a display's link belongs.
  EXPECT_FALSE(std::filesystem::exists(workPath("port")));
}

}  // namespace
}  // namespace kova::test
