/*
 * Programs run as lambdas in a monitor inside the test's process, while the test sits at a
 * Terminal, types, presses keys and reads the screen. The transaction's code is typed as the first
 * word, and the program gets the whole line, code included, through received(). What a program
 * sees is checked inside its lambda, what the user sees outside it. One test uses a bare
 * Connection instead, where each event is visible and not just the finished screen.
 */
#include <atomic>

#include "common/message_request.h"
#include "monitor/core/dispatcher.h"
#include "tests/support/terminal/connection.h"
#include "tests/terminal_control/fixture.h"

namespace kova::test {
namespace {

void echo(Task& task) { task.send("<" + received(task) + ">"); }

TEST(Dialogue, StartsTheTypedTransactionAndUpperCasesAsTheTerminalIsDefined) {
  define("terminal MIXD upperCase=no");
  HostedMonitor monitor = monitorWith({{"ECHO", echo}});
  EXPECT_EQ(Terminal().run("echo Some words").row(1), "<ECHO SOME WORDS>");
  // With upperCase=no the input keeps its case and its leading blank, yet the code is still found:
  // echo starts ECHO.
  EXPECT_EQ(Terminal({.model = "MIXD"}).run(" echo Some words").row(1), "< echo Some words>");
}

TEST(Dialogue, LeavesAMessageAndAUsableScreenAfterAnUnknownCodeOrAnAbend) {
  define("transaction PRI2 remoteSystem=BBBB remoteName=RRRR");
  HostedMonitor monitor = monitorWith({{"ECHO", echo}, {"FAIL", [](Task& task) {
                                                          // This goes out before the abend, but what the
                                                          // terminal shows in the end is the failure message.
                                                          task.send("All went well");
                                                          task.abend("OOPS");
                                                        }}});
  Terminal terminal;
  EXPECT_THAT(terminal.run("NOPE"), Shows("QRN9001E Transaction NOPE is not defined"));
  EXPECT_THAT(terminal.type("PRI2").press(Aid::enter),
              Shows("QRN9003E Transaction PRI2 is defined to run on system BBBB and not on this one"));
  EXPECT_THAT(terminal.type("FAIL").press(Aid::enter),
              Shows("QRN9002E Transaction FAIL failed with abend OOPS and its changes were undone"));
  EXPECT_EQ(terminal.type("ECHO ON").press(Aid::enter).row(1), "<ECHO ON>");
  // Once the screen is clear none of these keys brings a transaction code, so nothing starts and
  // row 24 stays empty.
  EXPECT_EQ(terminal.press(Aid::clear).press(Aid::pa1).press(Aid::enter).row(24), "");
}

TEST(Dialogue, ShowsTheLastScreenOnlyWhenTheChangesAreCommitted) {
  struct FailingCommit : monitor::TaskState {
    bool commit() override { return false; }
  };
  HostedMonitor monitor = monitorWith({{"SAVE", [](Task& task) {
                                          // Attaches a state whose commit() answers false, so the
                                          // task fails at its end, after the send has been issued.
                                          monitor::Task::current()->state<FailingCommit>();
                                          task.send("Saved");
                                        }}});
  Connection connection("", "");
  // The raw input is the aid ' for Enter, two bytes of cursor address and then the code SAVE.
  ASSERT_TRUE(connection.start("'  SAVE"));
  std::string shown;
  // Everything up to the transaction's end is gathered, because Saved must not go out even
  // briefly; on a finished screen a later message could have covered it.
  for (auto event = connection.awaitEvent(); event->kind != EPI_EVENT_TRANSACTION_ENDED;
       event = connection.awaitEvent()) {
    shown += event->data;
  }
  EXPECT_THAT(shown, testing::AllOf(testing::HasSubstr("ASP1"), Not(testing::HasSubstr("Saved"))));
}

TEST(Dialogue, PrintsTheScreenAndTextLaidOutForAPrinter) {
  define("terminal SHRT rows=2");
  HostedMonitor monitor = monitorWith({{"PRNT", [](Task& task) {
                                          task.sendText("Two lines\nof text");
                                          EXPECT_EQ(task.issue(Command::issue, "       P"), Condition::normal);
                                          // NLEOM and FORMFEED, and PRINT without a line width; the lines need
                                          // not fit the rows.
                                          const std::string_view text = "First line\nand a second\nand a third";
                                          task.block().length = static_cast<std::uint16_t>(text.size());
                                          task.issue(Command::send, "TF N  LP     F", {{}, asBytes(text)});
                                        }}});
  Terminal terminal({.model = "SHRT"});
  terminal.run("PRNT");
  // Screen rows print at their full 80 columns: 9 characters and 71 blanks, then 7 and 73. The
  // text laid out for the printer follows the form feed without such padding, and has three lines
  // though the terminal has two rows.
  const std::string screen = "Two lines" + std::string(71, ' ') + "\r\nof text" + std::string(73, ' ') + "\r\n";
  EXPECT_EQ(terminal.printed(), screen + "\r\f First line\r\nand a second\r\nand a third\r\n");
  EXPECT_EQ(terminal.row(2), "of text");
}

TEST(Dialogue, ReceivesInEveryForm) {
  HostedMonitor monitor =
      monitorWith({{"TALK", [](Task& task) {
                      Name<6> area{};
                      // TALK TO ME! has 11 characters and the area takes 6: the length reports the
                      // full size, and the rest does not turn up in the next input.
                      const command::Delivery cut = task.receive(area, Condition::lengErr);
                      EXPECT_EQ(cut, Condition::lengErr);
                      EXPECT_EQ(std::to_string(cut.length) + std::string(area.view()), "11TALK T");

                      // CONVERSE with SET, MAXLENGTH and NOTRUNCATE leaves the rest to a RECEIVE.
                      Far<> address = nullptr;
                      Be16 length = 0;
                      // length counts the four bytes of Say: to send, count limits what comes back
                      // to five. The screen is read from its start, prompt included, so the input
                      // is SAY:SOMETHING: five characters now and the other eight through
                      // received().
                      task.block().length = 4;
                      task.block().count = 5;
                      task.issue(Command::converse, "SFT  EFMN", {bytesOf(address), asBytes("Say:"), bytesOf(length)});
                      EXPECT_EQ(asText(address.resolve(length).value()), "SAY:S");
                      EXPECT_EQ(task.block().flags.complete, 0);
                      EXPECT_EQ(received(task), "OMETHING");
                      EXPECT_EQ(task.aid(), Aid::pf5);
                      // Nine characters typed from column 5 leave the cursor in column 14, which
                      // is 13 counted from 0.
                      EXPECT_EQ(task.cursor(), 13);

                      Name<1920> cells{};
                      EXPECT_EQ(task.receiveBuffer(cells).length, 1920);
                      // The buffer holds the 24 x 80 cells as they stand on the screen, so Say:
                      // keeps the case that the received input lost.
                      EXPECT_EQ(cells.text(), "Say:SOMETHING");
                      // 77 x and a blank leave two of 80 columns, so wrapped moves whole to row 2
                      // and the line break puts next on row 3. Cursor 240 is 3 x 80, the start of
                      // row 4.
                      task.sendText(std::string(77, 'x') + " wrapped\nnext", {.cursor = 240, .alarm = true});
                    }}});
  Terminal terminal;
  terminal.run("TALK TO ME!").moveTo({1, 5}).type("SOMETHING").press(Aid::pf5);
  EXPECT_EQ(terminal.row(2) + "/" + terminal.row(3), "wrapped/next");
  EXPECT_EQ(terminal.cursor(), (Place{4, 1}));
  EXPECT_TRUE(terminal.alarmSounded());
  // The task that monitor.run() starts here has no terminal, so its send abends.
  EXPECT_EQ(monitor.run([](Task& task) { task.send("Nobody is there"); }), "AEIP");
}

TEST(Dialogue, CarriesAPseudoConversationPastAStartedTaskThatKeepsOffTheScreen) {
  // Declared ahead of the monitor so that it outlives the program that refers to it, and atomic
  // because the test polls it while the program runs.
  std::atomic<bool> quietOneRan = false;
  HostedMonitor monitor = monitorWith({{"TURN",
                                        [](Task& task) {
                                          // The count lives in the commarea alone: empty at first,
                                          // one star longer with each turn, and handed on by
                                          // returnTo() until PF3 ends the conversation.
                                          const std::string turns = std::string(asText(task.commarea())) + "*";
                                          task.send("Turns " + turns + ".");
                                          if (task.aid() != Aid::pf3) task.returnTo("TURN", turns);
                                        }},
                                       {"HUSH", [&](Task& task) {
                                          // Printing the screen leaves it as it is.
                                          task.issue(Command::issue, "       P");
                                          // Set after the print command has returned, so the test
                                          // does not press its next key before that.
                                          quietOneRan = true;
                                        }}});
  Terminal terminal;
  EXPECT_THAT(terminal.run("TURN").press(Aid::clear), Shows("Turns **."));
  monitor.run([&](Task& task) { task.start("HUSH", {.terminal = Name<4>(terminal.id())}); });
  ASSERT_TRUE(waitUntil([&] { return quietOneRan.load(); }));
  EXPECT_THAT(terminal.press(Aid::pf3), Shows("Turns ***."));
  EXPECT_THAT(terminal.printed(), testing::StartsWith("Turns **."));
  // PF3 ended the conversation, so Enter starts afresh. The screen's own text begins with Turn,
  // which upper-cased is the code, and the commarea is empty again: one star.
  EXPECT_THAT(terminal.press(Aid::enter), Shows("Turns *."));
}

TEST(Dialogue, TellsAProgramAboutItsTerminal) {
  define("terminal WIDE rows=27 columns=132 colour=no netName=FARAWAY");
  HostedMonitor monitor = monitorWith({{"WHO", [](Task& task) {
                                          EXPECT_EQ(task.assign<Be16>(AssignItem::scrnHt), 27);
                                          EXPECT_EQ(task.assign<Be16>(AssignItem::scrnWd), 132);
                                          EXPECT_EQ(task.assign<Byte>(AssignItem::color), 0);
                                          EXPECT_EQ(task.assign<Byte>(AssignItem::hilight), 0xFF);
                                          EXPECT_EQ(task.assign<Name<2>>(AssignItem::termCode)[0], '\x91');
                                          EXPECT_EQ(task.assign<Name<2>>(AssignItem::startCode), "TD");
                                          // Uses the text for an undefined transaction to bring
                                          // netName to the screen: the value lands where the
                                          // transaction's code would stand.
                                          MessageRequest message = messageRequest(
                                              "QRN9001E", task.assign<Name<8>>(AssignItem::netName).view());
                                          task.fetchMessage(message);
                                          task.send(message.reply);
                                        }}});
  EXPECT_THAT(Terminal({.id = "WIDE"}).run("WHO"), Shows("Transaction FARAWAY is"));
}

}  // namespace
}  // namespace kova::test
