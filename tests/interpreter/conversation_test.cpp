/*
 * Drives a whole CECI conversation from a terminal: the tests type into fields, press keys and
 * read back rows, status and messages. A command first has to pass its check and then be confirmed
 * with a second Enter. Screens lead on from one another, so each test is one continuous session,
 * and a key does what the screen before it allows.
 */
#include "tests/interpreter/fixture.h"
#include "tests/support/wait.h"

namespace kova::test {
namespace {

TEST_F(Ceci, ACommandRunsOnlyOnTheSecondEnter) {
  EXPECT_EQ(status(), "Enter one of the following:");
  terminal.press(Aid::pf3);
  EXPECT_EQ(terminal.row(1), "CECI");

  terminal.run("CECI &WJXW");
  EXPECT_EQ(terminal.cursor(), (Place{1, 8}));
  // None of these keys may count as the confirmation. PF2 stands first and last because it
  // switches to hexadecimal and back.
  for (const Aid key : {Aid::pf2, Aid::pf8, Aid::clear, Aid::pf7, Aid::pf12, Aid::pf2}) {
    terminal.press(key);
    EXPECT_EQ(status(), "About to execute command");
  }
  enter("&WJXW MAIN");
  EXPECT_EQ(status(), "About to execute command") << "an edit asks for a new confirmation";
  // The first Enter, inside enter(), only has the changed line checked; the second one runs it.
  enter("&WJXW").press(Aid::enter);
  EXPECT_EQ(status(), "Command execution complete");
  EXPECT_EQ(message(), kNormal);
  terminal.press(Aid::pf4).press(Aid::pf8);
  EXPECT_THAT(terminal, Shows("EIBFLAGS = F1    T  Q"));
  EXPECT_THAT(terminal, Shows("EIBFCTN  = 00120+"));
  terminal.press(Aid::enter).press(Aid::enter);
  EXPECT_EQ(status(), "About to execute command");

  EXPECT_EQ(execute("READQ QUEUE(CECIE001) INTO(&DATA) NUMITEMS(&N)"), kNormal);
  EXPECT_EQ(option("INTO"), "EXEC KOVA ASSIGN SYSID(&DATA)");
  // LENGTH was not typed, but the screen lists it with the length that the command gave back.
  EXPECT_EQ(option("LENGTH"), "30");
  EXPECT_EQ(option("NUMITEMS"), "1");

  // With the cursor in row 24, Enter ends the conversation instead of checking the line. Row 1
  // then holds a complete command to start it again, which the next Enter does.
  enter("&WJXR").moveTo({24, 20}).press(Aid::enter);
  EXPECT_FALSE(terminal.inTransaction());
  EXPECT_EQ(terminal.row(1), "CECI &WJXR");
  terminal.press(Aid::enter);
  EXPECT_EQ(terminal.row(1), " &WJXR");
}

TEST_F(Ceci, TheStatusTellsWhatTheCheckFound) {
  // The order matters for the repeated lines. The first READQ offers a default; entering the same
  // line again accepts it, and the check then finds errors. The faulty line with LENGTH is
  // repeated to show that a second Enter does not get it past the check. There &LEN has 2 bytes
  // and the length asked for is 500.
  const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
      {"FROB", "Command ID error.", "Error messages received."},
      {"GETMAIN", "Command not executed", "Interpreter will not execute this command."},
      {"INQUIRE", "Enter one of the following", ""},
      {"ADDRESS CSA(&P)", "About to execute command", "Warning messages received."},
      {"READQ", "Enter one of the following or hit Enter for default", ""},
      {"READQ", "Command syntax check", "Error messages received."},
      {"READQ QUEUE(A) INTO(&LEN) LENGTH(500)", "Command syntax check", "Error messages received."},
      {"READQ QUEUE(A) INTO(&LEN) LENGTH(500)", "Command syntax check", "Error messages received."},
  };
  for (const auto& [line, expectedStatus, expectedMessage] : cases) {
    enter(line);
    EXPECT_EQ(status(), expectedStatus) << line;
    EXPECT_EQ(message(), expectedMessage) << line;
  }
  EXPECT_THAT(terminal.press(Aid::pf9), Shows("QRN0268E LENGTH must be from 0 to the 2 bytes that INTO has"));
  EXPECT_THAT(terminal.press(Aid::enter), Shows("EXEC KOVA READQ TS"));
  EXPECT_THAT(enter("ASKTIME").press(Aid::pf9), Shows("There are no messages."));
}

TEST_F(Ceci, ALongListScrolls) {
  EXPECT_THAT(enter("ASSIGN"), Shows("ABCODE"));
  // A plus sign at the start of the last row tells that the list goes on below; in the first
  // option row it tells of more above.
  EXPECT_THAT(terminal.row(22), testing::StartsWith(" +"));
  EXPECT_THAT(terminal.press(Aid::pf8).press(Aid::pf8).press(Aid::pf8), Shows("VALIDATION"));
  EXPECT_THAT(terminal.row(kFirstOptionRow), testing::StartsWith(" +"));
  EXPECT_THAT(terminal.press(Aid::pf7).press(Aid::pf7), Shows("ABCODE"));
}

TEST_F(Ceci, TheEndLeaves82BytesOfTheLine) {
  // The line holds 74 + 5 = 79 characters. On leaving, "CECI " takes 5 of the 82 places, so 77
  // remain: the 74 letters and 123, of which 23 runs over into row 2. The characters 45 are lost.
  terminal.fill(kCommandLine, std::string(74, 'A') + "12345").press(Aid::pf3);
  EXPECT_EQ(terminal.row(1), "CECI " + std::string(74, 'A') + "1");
  EXPECT_EQ(terminal.row(2), "23");
}

TEST_F(Ceci, PasswordsAreNeitherListedNorLeftOnTheScreen) {
  enter("SIGNON USERID(ADA) PASSWORD(SECRET) NEWPASSWORD(HIDDEN)");
  // PF2 is pressed after each look, so both notations are checked and the screen ends up in the
  // first one again. Two values of six letters give sixteen asterisks, so the mask does not tell
  // their length.
  for (int notation = 0; notation < 2; ++notation, terminal.press(Aid::pf2)) {
    EXPECT_EQ(option("PASSWORD") + option("NEWPASSWORD"), std::string(16, '*'));
  }
  EXPECT_EQ(terminal.press(Aid::enter).row(1), " SIGNON USERID(ADA) PASSWORD() NEWPASSWORD()");
  // The line is left with PF3 and no Enter, so it is blanked even without having been checked, and
  // under the abbreviation P as well.
  terminal.fill(kCommandLine, "SIGNON P(SECRET) USERID(ADA)").press(Aid::pf3);
  EXPECT_EQ(terminal.row(1), "CECI SIGNON P() USERID(ADA)");
}

TEST_F(Ceci, VariablesAreCreatedChangedAndDeleted) {
  terminal.press(Aid::pf5);
  EXPECT_EQ(terminal.row(5), " &WJXR      00040+ READQ TS QUEUE(CECIE001) INTO(&WJXC)");
  EXPECT_EQ(terminal.row(6), " &LEN       H      30");

  // A name and a length typed into the free row 8 create the variable, and the & is supplied. The
  // cursor goes back to the command line first, because Enter on the row of a variable opens its
  // own screen, as it does further down.
  terminal.fill({8, 2}, "RAW").fill({8, 13}, "3").moveTo(kCommandLine).press(Aid::enter).press(Aid::pf2);
  terminal.fill({8, 20}, "0141FF").moveTo(kCommandLine).press(Aid::enter).press(Aid::pf2);
  EXPECT_EQ(terminal.row(8), " &RAW       00003+ .A.");
  // Column 21 is the second character of the value, the A. The bytes 01 and FF on either side show
  // as points and must survive the change.
  terminal.moveTo({8, 21}).type("B").press(Aid::enter);
  EXPECT_EQ(status(), "Variable &RAW, length 00003+");
  EXPECT_EQ(terminal.press(Aid::pf2).row(3), " 00000   0142FF") << "a point keeps the byte that it stands for";
  // X is not a hexadecimal digit, so the value is refused with a message.
  terminal.fill({3, 10}, "0X").press(Aid::enter);
  EXPECT_THAT(message(), testing::StartsWith("QRN0210E"));

  terminal.press(Aid::pf2).press(Aid::enter).fill({8, 2}, "&LEN").press(Aid::enter);
  EXPECT_EQ(message(), "QRN0222E There is a variable &LEN already");
  // Blanking the name deletes the variable.
  terminal.fill({8, 2}, "").press(Aid::enter);
  EXPECT_EQ(terminal.row(8), "");
}

TEST_F(Ceci, TypingOverAnOptionChangesItsVariableAndAsksAgain) {
  enter("WRITEQ QUEUE(A) FROM(&DATA)").fill({5, 17}, "TYPED").press(Aid::enter);
  EXPECT_EQ(status(), "About to execute command");
  terminal.press(Aid::enter);
  // Reading the queue into another variable proves that the typed value was written, not merely
  // displayed.
  EXPECT_EQ(execute("READQ QUEUE(A) INTO(&BACK)"), kNormal);
  EXPECT_EQ(option("INTO"), "TYPED");
}

TEST_F(Ceci, TheUserScreenKeepsWhatCommandsSentAndTakesTheirInput) {
  EXPECT_EQ(execute("SEND TEXT FROM('GOOD DAY') ERASE"), kNormal);
  EXPECT_EQ(terminal.press(Aid::pf6).row(1), "GOOD DAY");
  EXPECT_EQ(trimmed(terminal.press(Aid::pa1).row(2)), "Command execution complete");

  // Column 6 is where DAY begins, so the typing turns GOOD DAY into GOOD BYE. PF11 is input for
  // the RECEIVE here and not a key of the interpreter, and EIBAID records it.
  enter("RECEIVE INTO(&DATA)").press(Aid::enter).moveTo({1, 6}).type("BYE").press(Aid::pf11);
  EXPECT_EQ(option("INTO"), "GOOD BYE");
  EXPECT_THAT(terminal.press(Aid::pf4), Shows("EIBAID   = X'23'"));

  enter("RETURN").press(Aid::enter);
  EXPECT_FALSE(terminal.inTransaction());
  EXPECT_EQ(terminal.row(1), "GOOD BYE");
}

TEST_F(Ceci, MissingHelpIsReportedAndRunsNothing) {
  define("program HELPVIEW type=mapset");
  enter("ASKTIME");
  // The new definition reaches the running monitor after a while. Until then PF1 still opens the
  // help, which PF3 has to close before the next attempt.
  ASSERT_TRUE(waitUntil([&] {
    if (terminal.press(Aid::pf1).shows("QRN0215E Help is not available")) return true;
    terminal.press(Aid::pf3);
    return false;
  }));
  EXPECT_EQ(status(), "About to execute command");
}

TEST_F(Ceci, EveryScreenHasItsHelp) {
  const auto helpShows = [&](std::string_view title) {
    // The whole text is compared, so help must bring back exactly the screen it was called from.
    const std::string before = terminal.text();
    EXPECT_THAT(terminal.press(Aid::pf1), Shows(title));
    EXPECT_EQ(terminal.press(Aid::pf3).text(), before);
  };
  helpShows("The command interpreter");
  enter("ASKTIME");
  helpShows("Checking and running a command");
  terminal.press(Aid::pf4);
  helpShows("The interface block");
  terminal.press(Aid::pf9);
  helpShows("The messages");
  terminal.press(Aid::pf5);
  helpShows("The list of variables");
  terminal.press(Aid::pf2);
  helpShows("The list of variables, in hexadecimal");
  // Enter on the row of a variable opens its value, in the notation that the list was using.
  terminal.moveTo({3, 2}).press(Aid::enter);
  helpShows("The value of a variable, in hexadecimal");
  terminal.press(Aid::pf2);
  helpShows("The value of a variable");
}

// Neither tool can converse with a printer: both leave at once, and say nothing.
TEST(NonDisplay, NeitherToolRunsOnAPrinter) {
  define("terminal PRT1 type=printer");
  MonitorProcess monitor;
  Terminal printer({.model = "PRT1"});
  for (const std::string_view line : {"CECI ASKTIME", "CEDF", "CEDF OFF"}) {
    printer.run(line);
    EXPECT_FALSE(printer.inTransaction()) << line;
    EXPECT_EQ(printer.row(1), line);
    // Row 1 keeps the typed line and the other 23 rows stay empty, so nothing was sent to the
    // screen.
    EXPECT_EQ(std::ranges::count(printer.rows(), std::string()), 23) << line;
  }
  EXPECT_EQ(printer.printed(), "");
}

}  // namespace
}  // namespace kova::test
