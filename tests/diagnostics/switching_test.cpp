// CEDF and CED1: switching on and off, and watching from a second terminal.
#include "cmdtools/watcharea/link_records.h"
#include "common/system_names.h"
#include "monitor/core/command_table.h"
#include "monitor/core/dispatcher.h"
#include "monitor/terminal/terminal_control.h"
#include "tests/diagnostics/fixture.h"
#include "tests/support/terminal/connection.h"

namespace kova::test {
namespace {

// Switches the diagnostic display on and off with CEDF against a monitor hosted in the test
// process, and checks what the terminals then show. The first tests cover the answers to typed
// commands and to a hook that refuses or stays silent, and starts of CED1 that do not come from
// the hook. The later ones let one terminal watch another: a command typed at the watched terminal
// stops there until the watcher presses keys. Tests of loss reach into the monitor's own terminal
// records, which works because both share one process.
void hello(Task& task) { task.sendText("Hello"); }

// Looks the terminal up in the monitor by its four-character id. The result is dereferenced at
// once, so the terminal must already be known to this monitor.
monitor::Terminal& inMonitor(HostedMonitor& monitor, const Terminal& terminal) {
  return *monitor.core().find<monitor::TerminalControl>()->terminals().find(Name<4>(terminal.id()));
}

// As if the terminal's owner had been killed.
void lose(HostedMonitor& monitor, const Terminal& terminal) {
  // The link word is set first and the check called directly, so the monitor finds the owner gone
  // now instead of at some later check of its own.
  monitor::Terminal& lost = inMonitor(monitor, terminal);
  lost.entry().get()->link.get()->giveUpWord() = TermLink::kOwnerGone;
  lost.checkOwner();
}

bool hasNoTasks(HostedMonitor& monitor) { return monitor.core().dispatcher().waitUntilIdle(kPatience); }

// Takes the place of the hook, and answers each switch-on with `code`, if there is one.
void replaceHook(HostedMonitor& monitor, const std::optional<watch::QueueCode>& code) {
  // The code is captured by reference: the caller may change or reset its optional between
  // commands, and it must outlive every switch-on that is served here. The first function accepts
  // each start without looking at it.
  monitor.core().commands().serve(
      Command::start, [](auto&, const auto&) { return true; },
      [&code](monitor::Task& task, const auto&) {
        // The answer goes to the queue named after the terminal that typed the command. With an
        // empty optional nothing is written, and the command is left waiting.
        if (code) os::Queue::open(watcherQueueName(task.termId()))->write({static_cast<std::uint32_t>(*code)});
        return monitor::Response();
      });
}

TEST(Switching, SendsItsMessageLineByteForByte) {
  HostedMonitor monitor;
  Connection connection("", "");
  ASSERT_TRUE(connection.start("'  CEDF"));
  std::optional<Connection::Event> event;
  do {
    // Events before the first send are dropped. An empty result also ends the loop, so the
    // assertion below must come before the event is used.
    event = connection.awaitEvent();
  } while (event && event->kind != EPI_EVENT_SEND);
  ASSERT_TRUE(event);
  const std::string line = event->data.substr(2);
  // 89 bytes are the 9 checked before the message number, the 2 checked at the end, and 78 for the
  // message itself, its number included.
  EXPECT_EQ(line.size(), 89U);
  EXPECT_THAT(line, AllOf(StartsWith("\x11\x2A\x30\x10\x02\x42\x37\xC0\x59QRN2013I"), testing::EndsWith("\x1D\x20")));
}

TEST(Switching, AnswersEachFormOfTheTypedLine) {
  HostedMonitor monitor;
  Terminal terminal;
  // The rows are one conversation and depend on their order, because each leaves its state to the
  // next. The second CEDF OFF fails although T002 has just been switched on, and T002,OFF still
  // succeeds after it: the two watches are separate.
  const std::pair<const char*, const char*> kDialogue[] = {
      {"CEDF OFF", "QRN2005E"},      {"CEDF T002,XX", "QRN2011E"}, {"CEDF NONE", "QRN2012E"},
      {"cedf", "QRN2002I"},          {"CEDF ON", "QRN2001E"},      {"CEDF ,OFF", "QRN2006I"},
      {"CEDF T002,ON", "QRN2003I"},  {"CEDF OFF", "QRN2005E"},     {"CEDF T003,OFF", "QRN2010E"},
      {"CEDF T002,OFF", "QRN2007I"}, {"CEDF T002", "QRN2003I"}};
  for (const auto& [typed, answer] : kDialogue) {
    const ScreenField line = terminal.run(typed).fieldAt({24, 2});
    EXPECT_THAT(line.text, StartsWith(answer)) << typed;
    EXPECT_EQ(line.colour, answer[7] == 'E' ? Colour::red : Colour::white) << typed;
  }
}

TEST(Switching, StaysOffWhenTheHookRefusesOrIsSilent) {
  HostedMonitor monitor;
  std::optional answer = watch::QueueCode::refused;
  replaceHook(monitor, answer);
  Terminal terminal;
  EXPECT_THAT(terminal.run("CEDF T002"), Shows("QRN2009E"));
  // From here the replaced hook writes no answer, since it reads this same variable.
  answer.reset();
  // The key must not wait, because the terminal stays locked until the command gives up. The
  // faster clock shortens that wait, and normal speed is restored before the next command.
  terminal.run("").type("CEDF").pressWithoutWaiting(Aid::enter);
  os::setClockSpeed(200);
  EXPECT_THAT(terminal.waitUntilUnlocked(), Shows("QRN2015E"));
  os::setClockSpeed(1);
  // The same answer as when nothing was ever switched on, so the unanswered attempt has left
  // nothing behind.
  EXPECT_THAT(terminal.run("CEDF OFF"), Shows("QRN2005E"));
}

TEST(Switching, IgnoresAStartOfTheCarrierThatIsNotTheHooks) {
  Result<os::SharedBlock> block = os::SharedBlock::allocate(100);
  const Result<os::Event> done = os::Event::create();
  // Well formed in itself: 10 bytes in a block of 100, with a real event to post. The variants
  // below claim 5000 bytes, point to another address, or are only five characters long.
  const watch::EdfEventRecord foreign{
      .length = 10, .done = done->handle(), .block = block->address(), .operation = watch::Operation::receive};
  HostedMonitor monitor = monitorWith(
      {{"HELO", hello}, {"FEED", [&](Task& task) {
                           auto tooLong = foreign;
                           tooLong.length = 5000;
                           auto nowhere = foreign;
                           nowhere.block = Far<>(0x12345678);
                           for (const command::In data : {command::In(foreign), {tooLong}, {nowhere}, {"short"}}) {
                             task.start("CED1", {data, task.terminalId()});
                           }
                           // Started last at the same terminal, so that its text gives the test
                           // something to wait for after the four starts of CED1.
                           task.start("HELO", {.terminal = task.terminalId()});
                         }}});
  Terminal().run("FEED").waitFor("Hello");
  // Posting the event would mean that one of the starts had been taken for the hook's and
  // answered.
  EXPECT_FALSE(done->isPosted());
}

class TwoTerminals : public testing::Test {
 protected:
  // Runs after all members exist. The monitor is declared before the terminals, so it is built
  // before them and destroyed after them; keep that order.
  TwoTerminals() { watcher.run("CEDF " + watched.id()); }

  Terminal& begin(std::string_view line) {
    // The watched terminal stays locked while the watcher has a display to answer, so waiting for
    // it here would block. The watcher is returned, because the next key is due there.
    watched.run("").type(line).pressWithoutWaiting(Aid::enter);
    return watcher.waitUntilAsked();
  }
  Terminal& press(Aid key) { return watcher.press(key).waitUntilAsked(); }

  HostedMonitor monitor = monitorWith({{"HELO", hello}});
  Terminal watcher;
  Terminal watched;
};

TEST_F(TwoTerminals, AThirdCanNeitherJoinNorEndTheWatching) {
  Terminal third;
  EXPECT_THAT(third.run("CEDF " + watched.id() + ",ON"), Shows("QRN2009E"));
  EXPECT_THAT(third.run("CEDF " + watched.id() + ",OFF"), Shows("QRN2005E"));
  EXPECT_THAT(begin("HELO"), Shows("PROGRAM INITIATION"));
  EXPECT_THAT(press(Aid::enter), Shows("FROM ('Hello')"));
  // The new text is as long as the old, five characters. It is changed on the display before the
  // command executes, so both terminals must show Howdy afterwards.
  watcher.fill(watcher.find("FROM ("), "FROM ('Howdy')");
  press(Aid::enter);
  EXPECT_THAT(press(Aid::enter), Shows("COMMAND EXECUTED"));
  EXPECT_EQ(press(Aid::pf6).row(1), "Howdy");
  // Only when the watcher has ended the watch itself can the third terminal take it over, as the
  // last line checks.
  press(Aid::enter).press(Aid::pf3).waitFor("QRN2007I");
  EXPECT_EQ(watched.waitUntilUnlocked().row(1), "Howdy");
  EXPECT_THAT(third.run("CEDF " + watched.id()), Shows("QRN2003I"));
}

TEST_F(TwoTerminals, TheTaskGoesOnWhenTheWatcherIsLost) {
  // The argument is evaluated first, so the watcher is lost while HELO is held at its first
  // display.
  lose(monitor, begin("HELO"));
  EXPECT_EQ(watched.waitUntilUnlocked().row(1), "Hello");
  EXPECT_THAT(watched.run("CEDF"), Shows("QRN2002I"));
}

// The display's own task is the hook's, not the watched one's: the watched task did not abend.
TEST_F(TwoTerminals, TheLogSaysThatTheWatchEndedWhenTheWatcherIsLost) {
  using testing::HasSubstr;
  // The number is read from the display while it is still there. Converting it to an integer and
  // back below drops any leading zeros before it is compared with the log.
  const std::string task(trimmed(begin("CEBR NOTES").fieldAfter("TASK:").text));
  // Capturing begins only once the watch is running, and sees the log because the monitor writes
  // it from this process.
  testing::internal::CaptureStdout();
  lose(monitor, watcher);
  watched.waitUntilAsked().press(Aid::pf3);
  EXPECT_FALSE(watched.inTransaction());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_THAT(log,
              HasSubstr("The watch of task " + std::to_string(std::stoi(task)) + " (CEBR at terminal " + watched.id() +
                        ") ended because terminal " + watcher.id() + " is gone; the task runs on\n"));
  EXPECT_THAT(log, AllOf(Not(HasSubstr("Transaction CEDF")), Not(HasSubstr("Transaction CEBR"))));
}

TEST_F(TwoTerminals, NothingWaitsWhenTheWatchedTerminalIsLost) {
  begin("HELO");
  lose(monitor, watched);
  // The message shows that the watcher has been told; only then is the monitor checked for tasks
  // left behind.
  watcher.waitFor("QRN2014I");
  EXPECT_TRUE(hasNoTasks(monitor));
}

TEST(RemoteTerminal, WatchesFromWithinItsOwnTask) {
  HostedMonitor monitor = monitorWith({{"HELO", hello}});
  Terminal watcher;
  Terminal watched;
  // The kind must be set before CEDF is typed, so that the command already finds a remote terminal
  // when it switches on.
  inMonitor(monitor, watcher).entry().get()->kind = EntryKind::remoteTerminal;
  watcher.type("CEDF " + watched.id()).pressWithoutWaiting(Aid::enter).waitFor("QRN2003I");
  watched.type("HELO").pressWithoutWaiting(Aid::enter);
  EXPECT_THAT(watcher.waitUntilAsked(), Shows("PROGRAM INITIATION"));
  EXPECT_THAT(watcher.press(Aid::pf3), Shows("QRN2007I"));
  EXPECT_EQ(watched.waitUntilUnlocked().row(1), "Hello");
}

TEST(OneTerminal, NothingWaitsWhenItIsLost) {
  HostedMonitor monitor = monitorWith({{"HELO", hello}});
  Terminal terminal;
  // One terminal is both watcher and watched here, so a single loss removes both sides while the
  // task is held.
  lose(monitor, startWatched(terminal, "HELO"));
  EXPECT_TRUE(hasNoTasks(monitor));
}

}  // namespace
}  // namespace kova::test
