/*
 * Runs commands through CECI against a live monitor and checks the response and the fields that
 * come back. Most tests are scripts of steps given to follow(), which share one conversation:
 * variables, queues, browses and uncommitted changes carry over from step to step. The last test
 * feeds in random lines and looks only for crashes, hangs and conversations that end without
 * cause.
 */
#include "cmdtools/cmdcheck/check.h"
#include "tests/cmdcheck/random_lines.h"
#include "tests/interpreter/fixture.h"
#include "tests/support/wait.h"

namespace kova::test {
namespace {

// A step with nothing but a line expects a normal response; with an option named, its value on the
// screen is compared too.
struct Step {
  std::string_view line;
  std::string_view response = kNormal;
  std::string_view option{};
  std::string_view value{};
};

class CeciRuns : public Ceci {
 protected:
  // The option is read right after its own command, since the next one replaces the screen. A
  // failed step does not stop the script, so later failures may only be consequences of the first.
  void follow(std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
      EXPECT_EQ(execute(step.line), step.response) << step.line;
      if (step.option.empty()) continue;
      EXPECT_EQ(option(step.option), step.value) << step.line;
    }
  }
};

TEST_F(CeciRuns, TheWalkThroughOfTheSampleFile) {
  // The records go in as 0002 and 0001, but the browse runs in key order from 0000 and puts each
  // key found into &KEY, until the third READNEXT meets the end. SYNCPOINT must come before the
  // DELETE: the rollback then undoes only the deletion, and the last READ still finds its record.
  // That record, "0001 ADA", has 8 bytes, so a LENGTH of 4 fails and comes back as 8.
  follow({{"WRITE FILE(SAMPLE) RIDFLD(0002) FROM('0002 GRACE')"},
          {"WRITE FILE(SAMPLE) RIDFLD(0001) FROM('0001 ADA')"},
          {"WRITE FILE(SAMPLE) RIDFLD(0001) FROM('0001 ALAN')", "Abend AEIN DUPREC"},
          {"READ FILE(SAMPLE) RIDFLD(0002) INTO(&DATA)", kNormal, "INTO", "0002 GRACE"},
          {"STARTBR FILE(SAMPLE) RIDFLD(0000)"},
          {"READNEXT FILE(SAMPLE) RIDFLD(&KEY) INTO(&REC)", kNormal, "INTO", "0001 ADA"},
          {"READNEXT FILE(SAMPLE) RIDFLD(&KEY) INTO(&REC)", kNormal, "RIDFLD", "0002"},
          {"READNEXT FILE(SAMPLE) RIDFLD(&KEY) INTO(&REC)", "Abend AEIT ENDFILE"},
          {"ENDBR FILE(SAMPLE)"},
          {"SYNCPOINT"},
          {"DELETE FILE(SAMPLE) RIDFLD(00) GENERIC NUMREC(&N)", kNormal, "NUMREC", "2"},
          {"SYNCPOINT ROLLBACK"},
          {"READ FILE(SAMPLE) RIDFLD(0001) INTO(&REC) LENGTH(4)", "Abend AEIV LENGERR", "LENGTH", "8"}});
}

TEST_F(CeciRuns, ARecordIdMustHaveRoomForTheKey) {
  constexpr std::string_view kRefused = "Command syntax check";
  follow({{"READ FILE(SAMPLE) RIDFLD(&LEN) INTO(&DATA)", kRefused}});
  EXPECT_THAT(terminal.press(Aid::pf9), Shows("QRN0269E &LEN is too short: RIDFLD needs 4 bytes"));
  // Used as a generic key, the 2 bytes of &LEN are enough and the command runs, to find nothing.
  // READNEXT is refused in spite of KEYLENGTH(2). For the unknown file the check lets the command
  // through, and the monitor answers.
  follow({{"STARTBR FILE(SAMPLE) RIDFLD(&LEN) GENERIC", "Abend AEIM NOTFND"},
          {"READNEXT DATASET(SAMPLE) RIDFLD(&LEN) KEYLENGTH(2) INTO(&DATA)", kRefused},
          {"READ FILE(NONE) RIDFLD(&LEN) INTO(&DATA)", "Abend AEIL FILENOTFOUND"}});

  define("file LATE keyLength=70 recordLength=80");
  // The definition takes effect in the running monitor only after a while, so the command is
  // repeated until the check knows that TEXT is shorter than a key of 70 bytes.
  EXPECT_TRUE(waitUntil([&] { return execute("DELETE FILE(LATE) RIDFLD(TEXT)") == kRefused; }));
}

TEST_F(CeciRuns, NeitherConditionsNorAbendsEndTheConversation) {
  follow({{"READQ TS QUEUE(NONE) INTO(&DATA)", "Abend AEYH QIDERR"}});
  EXPECT_THAT(terminal.press(Aid::pf4), Shows("EIBFN    = X'0A04'"));
  // The same DELETEQ shows each way of treating a condition. RESP makes it a normal response with
  // the number 44; IGNORE does so for later commands without RESP; HANDLE CONDITION then takes the
  // place of the IGNORE, and the command abends again.
  follow({{"ABEND ABCODE(AEIM)", "Abend AEIM NOTFND"},
          {"LINK PROGRAM(NONE)", "Abend AEI0 PGMIDERR"},
          {"RECEIVE MAP(XCALLS3) MAPSET(XCALLS1) FROM(ABC) INTO(&LEN)", "Abend ASRA"},
          {"DELETEQ QUEUE(NONE) RESP(&R)", "Normal EIBRESP=0000000044+", "RESP", "44"},
          {"IGNORE CONDITION DUPKEY DUPREC END EOF NOTFND QIDERR"},
          {"DELETEQ QUEUE(NONE)", "Normal EIBRESP=0000000044+"},
          {"HANDLE CONDITION QIDERR(HERE)"},
          {"HANDLE AID ANYKEY ENTER"},
          {"DELETEQ QUEUE(NONE)", "Abend AEYH QIDERR"}});

  // With CANCEL the abend is not caught like the one above, so the proof is in the monitor's log
  // and not on the screen.
  enter("ABEND ABCODE(OVER) CANCEL").press(Aid::enter);
  EXPECT_TRUE(monitor.waitForLog("abended OVER"));
}

TEST_F(CeciRuns, ALinkedProgramWorksOnTheVariableOrAbendsAlone) {
  define("program REVERSE");
  // Without a COMMAREA the program abends, but the conversation goes on to the next step. With a
  // length of 4 only EXEC is turned round, to CEXE, and the rest of the variable stays.
  follow({{"LINK PROGRAM(REVERSE)", "User Program Abend AEIV LENGERR"},
          {"LINK PROGRAM(REVERSE) COMMAREA(&WJXC) LENGTH(4)", kNormal, "COMMAREA", "CEXE KOVA ASSIGN SYSID(&DATA)"}});
}

TEST_F(CeciRuns, ValuesReachTheirFields) {
  // Intervals are written as hhmmss: 100 is one minute, but 99 would be 99 seconds and is invalid.
  // The minute also leaves time for the CANCEL. ABSTIME counts milliseconds from the start of
  // 1900, so 86400000, one day, gives 00/01/02, and 0 gives the year 1900.
  follow({{"WRITEQ QUEUE(Q) FROM(FIRST)"},
          {"WRITEQ QUEUE(Q) FROM(OTHER) ITEM(&N)", kNormal, "ITEM", "2"},
          {"READQ QUEUE(Q) INTO(&DATA) ITEM(2)", kNormal, "INTO", "OTHER"},
          {"CHANGE TASK PRIORITY(77)"},
          {"ASSIGN SCRNWD(&LEN) TASKPRIORITY(&P)", kNormal, "TASKPRIORITY", "77"},
          {"START TRANSID(CEBR) TERMID(T002) INTERVAL(100) REQID(LATER)"},
          {"START TRANSID(CEBR) INTERVAL(99)", "Abend AEIP INVREQ"},
          {"CANCEL REQID(LATER)"},
          {"ADDRESS EIB(&E) TCTUA(&T)", kNormal, "TCTUA", "X'000000FF'"},
          {"FORMATTIME ABSTIME(86400000) DATESEP YYMMDD(&D)", kNormal, "YYMMDD", "00/01/02"},
          {"FORMATTIME A(0) DAYC(&A) DAYOFM(&A) DAYOFW(&A) MO(&A) TIME(&D) YEAR(&B)", kNormal, "YEAR", "1900"},
          {"DUMP DUMPCODE(TEST) FROM(&DATA)"},
          {"SEND TEXT FROM(HELLO) ERASE"},
          {"ISSUE PRINT"},
          {"SEND CONTROL ERASE CURSOR(85)"}});
  // CURSOR counts from 0 across rows of 80 columns: 85 = 80 + 5, which is row 2, column 6.
  EXPECT_EQ(terminal.press(Aid::pf6).cursor(), (Place{2, 6}));
  EXPECT_THAT(terminal.printed(), testing::StartsWith("HELLO "));
}

TEST_F(CeciRuns, InquiriesAndTheirBrowses) {
  // SET takes a state as a bare word, NOATI, or as a value, ATISTATUS(ATI); the INQUIRE after each
  // shows that it took effect. The browse needs its START before NEXT.
  follow({{"SET TERMINAL(T002) NOATI"},
          {"INQUIRE TERMINAL(T002) ATISTATUS(&S)", kNormal, "ATISTATUS", "NOATI"},
          {"SET TERMINAL(T002) ATISTATUS(ATI)"},
          {"INQUIRE TERMINAL(T002) ATISTATUS(&S)", kNormal, "ATISTATUS", "ATI"},
          {"INQUIRE NETNAME(KOVAT003) TERMINAL(&T) SCRNWD(&LEN)", kNormal, "TERMINAL", "T003"},
          {"INQUIRE TERMINAL(T004) NETNAME(&N) SCREENHEIGHT(&LEN)", kNormal, "SCREENHEIGHT", "24"},
          {"INQUIRE TERMINAL(NONE)", "Abend AEIK TERMIDERR"},
          {"INQUIRE TERMINAL START"},
          {"INQUIRE TERMINAL(&T) NEXT TRANSACTION(&DATA)", kNormal, "TERMINAL", "E001"},
          {"INQUIRE TERMINAL END"},
          {"INQUIRE TDQUEUE(CSCS) ATITERMID(&T) OPENSTATUS(&S) TYPE(&Y)", kNormal, "TYPE", "INTRA"},
          {"SET FILE(SAMPLE) DISABLED"},
          {"INQUIRE FILE(SAMPLE) ENABLESTATUS(&S)", kNormal, "ENABLESTATUS", "DISABLED"},
          {"INQUIRE TRANSACTION(CECI) PROGRAM(&N)", kNormal, "PROGRAM", "CMDINTRP"}});
}

struct AliceIsDefined {
  AliceIsDefined() { defineUser("ALICE", "SECRET"); }
};

// The order of the bases matters: AliceIsDefined is constructed first, so the user is defined
// before the fixture behind CeciRuns is set up.
class CeciSignsOn : public AliceIsDefined, public CeciRuns {};

TEST_F(CeciSignsOn, WithALanguageAndHearsWhichIsInUse) {
  // The second SIGNOFF fails because the first has already signed the user off.
  follow({{"SIGNON USERID(ALICE) PASSWORD(SECRET) NATLANG(E) NATLANGINUSE(&L)", kNormal, "NATLANGINUSE", "E"},
          {"ASSIGN USERID(&U)", kNormal, "USERID", "ALICE"},
          {"SIGNOFF"},
          {"SIGNOFF", "Abend AEIP INVREQ"}});
}

TEST_F(CeciRuns, WhatTheMonitorDoesNotServeNeverSaysNormal) {
  for (const std::string_view line :
       {"ENTER TRACENUM(1)", "INQUIRE PROGRAM(UPPER)", "INQUIRE SYSTEM", "INQUIRE TASK", "INQUIRE TRACEDEST",
        "INQUIRE TRANSACTION START", "LOAD PROGRAM(UPPER)", "POST SET(&P)", "SET PROGRAM(UPPER) DISABLED",
        "SET TASK(1) PURGE", "SET TRACEDEST AUXSTART", "SET TRANSACTION(CEBR) DISABLED", "SUSPEND",
        "SIGNON USERID(A) PASSWORD(B) NEWPASSWORD(C)", "WRITE OPERATOR TEXT(HELLO)"}) {
    EXPECT_EQ(execute(line), "Abend AEIP INVREQ") << line;
  }
}

TEST_F(CeciRuns, PerformShutdownStopsTheMonitor) {
  // The monitor goes down on this key, so the test does not wait for a reply and looks at the log.
  enter("PERFORM SHUTDOWN").pressWithoutWaiting(Aid::enter);
  EXPECT_TRUE(monitor.waitForLog("asks for a shutdown"));
}

TEST_F(CeciRuns, RandomCommandsNeitherCrashNorHang) {
  RandomLines lines(2);
  interp::VariableList variables("E001");
  int completed = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string line = lines.next();
    // The test parses the line itself, to know beforehand which command CECI is about to run.
    SCOPED_TRACE(line);
    // These do what they are there for: wait, or stop the monitor.
    const interp::ParsedCommand command = interp::check(line, variables);
    const bool waits = command.number == Command::delay || (command.number == Command::retrieve && command.has("WAIT"));
    if (waits || command.number == Command::performShutdown) continue;

    // A line that fails the check, or asks for more, is dropped here; only confirmed commands
    // count.
    if (!enter(line).shows("About to execute command")) continue;
    terminal.press(Aid::enter);
    const bool receives = command.number == Command::receive || command.number == Command::converse;
    // A command that receives may still be waiting for input after the first Enter; the second one
    // supplies it.
    if (receives && !terminal.shows("Command execution complete")) terminal.press(Aid::enter);
    if (terminal.inTransaction()) {
      ASSERT_EQ(status(), "Command execution complete");
      ++completed;
    } else {
      // Only commands of program control may end the conversation. CECI is then started afresh for
      // the next line.
      ASSERT_EQ(command.verb->verbClass, interp::VerbClass::programControl);
      terminal.press(Aid::clear).run("CECI");
    }
  }
  // Without this floor the test would pass even if nearly all of the 1500 lines were turned away.
  EXPECT_GT(completed, 300);
  EXPECT_EQ(monitor.stop(), 0);
}

}  // namespace
}  // namespace kova::test
