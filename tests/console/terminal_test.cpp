// `kova terminal` and the script of `make run`, as a person sees them in tmux.
#include <gmock/gmock.h>

#include <csignal>

#include "tests/console/tmux.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr char kWelcome[] = "Type a code and press Return";

std::string terminalCommand(const std::string& options = {}) { return buildPath("bin/kova") + " terminal " + options; }

// A base class of the fixture, because bases are constructed before members: the definitions are
// then in place when monitor_ starts.
struct Defined {
  Defined() {
    define(
        "program KEYSHOW\ntransaction KEYS program=KEYSHOW\ntransaction LATE program=KEYSHOW\n"
        "transaction NOTE program=KEYSHOW\ntransaction HANG program=KEYSHOW");
  }
};

// The members' order matters as well. The monitor is up before a terminal connects to it, and at
// the end the tmux server goes first.
class Console : public testing::Test, Defined {
 protected:
  void SetUp() override {
    tmux_.run(terminalCommand());
    ASSERT_TRUE(tmux_.shows(kWelcome));
  }

  MonitorProcess monitor_;
  Tmux tmux_;
};

TEST_F(Console, ACodeStartsItsTransactionFromTheWelcomeAndFromAClearScreen) {
  for (const char* text : {"Also: HANG KEYS LATE NOTE", "EXIT", "Ctrl-C", "T001"}) tmux_.shows(text);
  // The blank in front and the lower case are part of the test: the code is found all the same,
  // and the program receives its input in capitals.
  tmux_.press({" keys one", "Enter"});
  tmux_.shows("started with <KEYS ONE>");
  tmux_.press({"bye", "Enter"});
  tmux_.shows("Goodbye");

  // Typed ahead, as fast as it can come.
  tmux_.press({"Escape", "KEYS two", "Enter", "bye", "Enter", "Escape", "nope", "Enter"});
  // Appears only when the whole run of keys before it has been worked through, so no key typed
  // ahead was lost.
  tmux_.shows("NOPE");
  tmux_.press({"Escape", "Enter"});
  tmux_.shows(kWelcome);
}

TEST_F(Console, ACodeCanBeTypedBelowTheLastWordsOfATransaction) {
  tmux_.press({"help", "Enter"});
  tmux_.shows("HELP INDEX lists them");
  tmux_.press({"help index", "Enter"});
  tmux_.shows("What KOVA can do");
  // The help leaves a row of blanks, which counts as a clear screen.
  tmux_.press({"F3", "Enter"});
  tmux_.shows(kWelcome);
}

TEST_F(Console, EveryKeyWorks) {
  std::vector<std::string> keys = {"keys", "Enter"};
  std::string names;
  for (int number = 1; number <= 24; ++number) {
    // Numbers 13 to 24 are typed with Shift: 13 is S-F1 and 24 is S-F12.
    keys.push_back((number > 12 ? "S-F" : "F") + std::to_string((number - 1) % 12 + 1));
    names += "PF" + std::to_string(number) + " ";
  }
  // Alt with a digit and Ctrl with a function key are two ways to the same three keys, so their
  // signs appear twice in the report; the page keys count as PF7 and PF8.
  keys.insert(keys.end(), {"M-1", "M-2", "M-3", "C-F1", "C-F2", "C-F3", "PPage", "NPage", "KPEnter", "Escape"});
  tmux_.press(keys);
  tmux_.shows("PF1 PF2");
  tmux_.shows("% > , % > , PF7 PF8 ' _");
  std::string screen = tmux_.screen();
  // The list of names is longer than a row and wraps, so blanks and line ends are taken out of
  // both sides before they are compared.
  std::erase_if(screen, [](char c) { return c == '\n' || c == ' '; });
  std::erase(names, ' ');
  EXPECT_THAT(screen, HasSubstr(names));

  // Backspace takes one x, Left goes back onto the other, and End erases from the cursor on, which
  // leaves abcd. Home and Delete make it bcd; Right and Insert put the z behind the b. The cursor
  // then stands at 3, and Down and Up cancel out.
  tmux_.press({"abcdxx", "BSpace", "Left", "End", "Home", "DC", "Right", "IC", "z", "Down", "Up", "Enter"});
  tmux_.shows("typed <BZCD> at 3");
  // BTab returns to the start of the field, where x replaces the a. Tab, pressed a row lower,
  // comes round to 1 again, as the screen has no other field to type in.
  tmux_.press({"ab", "C-q", "BTab", "x", "Down", "Tab", "Enter"});
  tmux_.shows("typed <XB> at 1");
}

// A terminal whose definition names no keyboard has the built-in keys, and its first screen names them.
TEST(ConsoleWithBuiltInKeys, ShowsTheKeysThatItHas) {
  const Defined defined;
  define("terminal K005");
  const MonitorProcess monitor;
  Tmux tmux;
  tmux.run(terminalCommand("--id K005"));
  ASSERT_TRUE(tmux.shows("Type a code and press Ctrl-J:"));
  tmux.shows("Ctrl-J alone brings this list back");
  // With the built-in keys Return only moves the cursor, and Ctrl-J sends the input.
  tmux.press({"keys", "Enter", "C-j"});
  tmux.shows("started with <KEYS>");
  tmux.press({"F1", "M-F1", "M-F12", "C-F1", "C-F3", "Escape"});
  tmux.shows("PF1 PF13 PF24 % , _");
  tmux.press({"bye", "Enter", "C-j"});
  tmux.shows("Goodbye");
}

// A code that is defined to run on a partner is refused here, so the first screen does not offer it. One that
// names this very system runs here.
TEST(ConsoleFirstScreen, OffersOnlyTheCodesThatRunHere) {
  const Defined defined;
  define(
      "transaction JUMP remoteSystem=BBBB remoteName=RRRR\ntransaction CEBR remoteSystem=BBBB remoteName=CEBR\n"
      "transaction HOME program=KEYSHOW remoteSystem=KOVA");
  const MonitorProcess monitor;
  Tmux tmux;
  tmux.run(terminalCommand());
  ASSERT_TRUE(tmux.shows("Also: HANG HOME KEYS LATE NOTE"));
  // Waits for another part of the screen to be there, because the two checks below look only once
  // and would pass on a screen that is not drawn yet.
  tmux.shows("Try out a command");
  EXPECT_THAT(tmux.screen(), Not(HasSubstr("JUMP")));
  EXPECT_THAT(tmux.screen(), Not(HasSubstr("Browse a temporary queue")));
}

// Only a terminal that a program has added can be given up; the console stays, ready for the next code.
TEST_F(Console, LogoffSignsOffButKeepsTheConsole) {
  tmux_.press({"cesf logoff", "Enter"});
  EXPECT_TRUE(tmux_.shows("QRN2232I Sign-off is complete. LOGOFF does not apply to this terminal"));
  tmux_.press({"Escape", "keys", "Enter"});
  EXPECT_TRUE(tmux_.shows("started with <KEYS>"));
}

TEST_F(Console, AStartedTransactionInterruptsTheWaitForAKey) {
  Tmux second("second");
  // The fixture's terminal came first and is T001, the one at which LATE starts NOTE; this one
  // gets the next id.
  second.run(terminalCommand());
  second.shows(kWelcome);
  second.press({"late", "Enter"});
  tmux_.shows("A note has come");
}

TEST_F(Console, LeavingRestoresTheTerminalAndFreesItsId) {
  tmux_.press({"hang", "Enter"});
  tmux_.shows("Hanging");
  tmux_.shows("X SYSTEM");
  // Ctrl-C has to work although the keyboard is locked and the transaction still runs.
  tmux_.press({"C-c"});
  tmux_.shows("Terminal T001 has ended.\nstatus 0 restored");

  // A shell reports a program ended by a signal as 128 plus its number: 131 is SIGQUIT (3), 137 is
  // SIGKILL (9). SIGKILL cannot be caught, so nothing puts the terminal's settings back and
  // "restored" is not expected.
  for (const auto& [number, ending] :
       {std::pair{SIGTERM, "status 0 restored"}, {SIGQUIT, "status 131 restored"}, {SIGKILL, "status 137"}}) {
    // Asks for the same id in each round, which works only if the terminal before has given it up,
    // even one that was killed.
    tmux_.run(terminalCommand("--id T001"));
    tmux_.shows(kWelcome);
    tmux_.press({"keys", "Enter"});
    tmux_.shows("started with");
    kill(tmux_.programId(), number);
    tmux_.shows(ending);
  }
  EXPECT_EQ(monitor_.stop(), 0);
}

TEST_F(Console, TheEndOfTheMonitorIsReported) {
  Tmux second("second");
  second.run(terminalCommand());
  second.shows("terminal T002");
  second.press({"exit", "Enter"});
  second.shows("Terminal T002 has ended.\nstatus 0 restored");

  tmux_.press({"keys", "Enter"});
  tmux_.shows("started with");
  // Killed, not stopped, so the terminal must notice by itself that its monitor is gone, and ends
  // with status 1. The orderly stop at the end of the test gives status 0.
  monitor_.kill();
  tmux_.shows("the monitor has gone");
  tmux_.shows("status 1 restored");

  tmux_.run(terminalCommand());
  tmux_.shows("no monitor is running");
  MonitorProcess next;
  tmux_.run(terminalCommand());
  tmux_.shows(kWelcome);
  EXPECT_EQ(next.stop(), 0);
  tmux_.shows("the monitor was shut down.\nstatus 0 restored");
}

TEST_F(Console, SizesAndRefusals) {
  tmux_.shows("T001 ");
  tmux_.resize(80, 24);
  // The status line, where "1B" stands, has no room in 24 rows. shows() can only wait for text to
  // appear, so its going is waited for here.
  EXPECT_TRUE(waitUntil([this] { return tmux_.screen().find("1B") == std::string::npos; }));
  tmux_.shows("brings this list back");
  // A window made too small does not end the terminal; enlarging it brings the screen back.
  tmux_.resize(60, 20);
  tmux_.shows("must be at least 80x24");
  tmux_.resize(100, 30);
  tmux_.shows("1B\u25A0T001");

  // One column too narrow. The messages also show an order: an id that is in use or not defined is
  // reported before the size.
  Tmux small("small", 79, 24);
  for (const auto& [options, message] : {std::pair{"--id t002", "is 79x24 and must be at least 80x24"},
                                         {"--id T001", "terminal T001 is in use"},
                                         {"--id NONE", "terminal NONE is not defined"}}) {
    small.run(terminalCommand(options));
    small.shows(message);
    small.shows("status 1 restored");
  }
}

TEST(MakeRun, FillsTheWorkDirectoryOnceAndStopsItsMonitor) {
  Tmux tmux("tmux", 80, 24);
  Tmux other("other");
  const std::string script = KOVA_RUN_SCRIPT " " + buildPath(".");
  // The second round starts in the directory that the first one filled, and leaves in the other
  // way.
  for (const std::vector<std::string>& leave : {std::vector<std::string>{"C-c"}, {"exit", "Enter"}}) {
    tmux.run(script);
    ASSERT_TRUE(tmux.shows(kWelcome));
    // A second start while the first still runs must be refused without harm to the first, which
    // goes on below.
    other.run(script);
    other.shows("The monitor did not start");

    tmux.press(leave);
    tmux.shows("The monitor has stopped");
    tmux.shows("status 0 restored");
    // The call must fail, which shows that the monitor really ended with the script.
    EXPECT_NE(call("UPPER", "x").code, 0);
  }
}

}  // namespace
}  // namespace kova::test
