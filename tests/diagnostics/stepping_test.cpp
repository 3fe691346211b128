// One terminal watches its own tasks.
#include <atomic>

#include "tests/diagnostics/fixture.h"

namespace kova::test {
namespace {

using namespace std::string_literals;
using testing::Not;

constexpr Name<8> kQueue = "NOTES";

// Naming qIdErr lets the read return with that condition, so a missing queue gives a text instead
// of an abend. Other conditions are not named and take their usual course. The item is cut to the
// length read, as the buffer holds 200 bytes.
std::string firstItem(Task& task) {
  Name<200> item{};
  const auto read = task.readItem(kQueue, 1, item, Condition::qIdErr);
  return read.ok() ? std::string(item.view().substr(0, read.length)) : "no queue";
}

// The final screen tells a test what the program saw: the item, or "no queue" if the write was
// skipped or the response of the read was changed.
void writeAndShow(Task& task) {
  task.writeItem(kQueue, "first note");
  task.sendText("Read: " + firstItem(task));
}

TEST(Stepping, ShowsEveryEventAndThenTheTasksOwnScreen) {
  HostedMonitor monitor = monitorWith({{"NOTE", writeAndShow}});
  Terminal terminal;
  EXPECT_THAT(startWatched(terminal, "NOTE"), AllOf(Shows("PROGRAM INITIATION"), Shows("EIBTRNID = 'NOTE'")));
  // INTO is empty before the read, as nothing has been read into it yet; the text may appear only
  // on the display after the command.
  EXPECT_THAT(stepTo(terminal, "EXEC KOVA READQ TS"), AllOf(Shows(kAboutToRun), Shows(" INTO ()"), Shows("X'0A04'")));
  EXPECT_THAT(terminal.press(Aid::pf3), Shows("PF/PA KEY NOT DEFINED"));
  // PF3 has just been refused on the command display, but it is defined on the help display that
  // PF1 opens, where it leads back.
  EXPECT_THAT(terminal.press(Aid::pf1), Shows("EDF: a command is about to run"));
  EXPECT_THAT(terminal.press(Aid::pf3).press(Aid::enter),
              AllOf(Shows("COMMAND EXECUTED"), Shows(" INTO ('first note')"), Shows("RESPONSE: NORMAL")));
  // PF2 switches the values to hexadecimal: 66 69 72 73 74 is "first", 20 the blank and 6E 6F 74
  // 65 "note".
  EXPECT_THAT(terminal.press(Aid::pf2), AllOf(Shows(" INTO (X'6669727374206E6F7465')"), Shows(" AT X'")));

  EXPECT_EQ(stepTo(terminal, "PROGRAM TERMINATION").press(Aid::pf6).row(1), "Read: first note");
  stepTo(terminal, "TASK TERMINATION");
  // An answer that is not understood keeps the display up. The "n" after it ends the watching,
  // which is why the next run of NOTE goes straight to its own screen.
  EXPECT_THAT(terminal.type("?").press(Aid::enter), Shows("TASK TERMINATION"));
  EXPECT_EQ(terminal.type("n").press(Aid::enter).row(1), "Read: first note");
  EXPECT_EQ(terminal.run("NOTE").row(1), "Read: first note");
}

// The first write gets a literal that must not be changed in place, so its new text has to reach
// the queue some other way. The second write has 5 + 1 + 100 bytes, more than its line can show,
// and one of them is unprintable.
TEST(Stepping, ChangesArgumentsEvenConstantOnesAndKeepsTheBytesThatItCannotShow) {
  const std::string tail(100, 'z');
  std::string stored;
  HostedMonitor monitor = monitorWith({{"NOTE", [&](Task& task) {
                                          task.writeItem(kQueue, "constant");
                                          task.rewriteItem(kQueue, 1, firstItem(task) + "\1" + tail);
                                          stored = firstItem(task);
                                        }}});
  Terminal terminal;
  stepTo(startWatched(terminal, "NOTE"), "WRITEQ TS");
  // 40000 does not fit a halfword, whose largest value is 32767. The entry is refused and the old
  // length stays, so the next step can still look for LENGTH (8).
  EXPECT_THAT(overtype(terminal, "LENGTH (8)", "LENGTH (40000)"), Shows("INVALID LARGE NUMERIC IGNORED"));
  EXPECT_THAT(overtype(terminal, "LENGTH (8)", "length (5)"), Shows(" FROM ('const')"));
  overtype(terminal, "FROM (", "from ('Mixed')");

  // The dots after the closing quote show that the line is cut short. Typing F over the M sends
  // back the visible part alone, so the X'01' shown as a dot and the z's that are not shown have
  // to survive.
  stepTo(terminal, "zz'...)").moveTo(terminal.find("Mixed.")).type("F").press(Aid::enter);
  stepToEnd(terminal);
  EXPECT_EQ(stored, "Fixed\1" + tail);
}

TEST(Stepping, SkipsACommandThatIsReplacedOrErased) {
  std::atomic<bool> linked = false;
  HostedMonitor monitor = monitorWith({{"SUB", [&](Task&) { linked = true; }}, {"NOTE", [](Task& task) {
                                                                                  task.link("SUB");
                                                                                  writeAndShow(task);
                                                                                }}});
  Terminal terminal;
  // Emptying the command line and typing NOP both skip the command. Other text, such as the X
  // below, is refused and leaves the command as it was.
  EXPECT_THAT(overtype(stepTo(startWatched(terminal, "NOTE"), "KOVA LINK"), "EXEC KOVA", ""), Shows("NOOP"));
  EXPECT_THAT(overtype(stepTo(terminal, "WRITEQ"), "EXEC KOVA", "X"),
              Shows("INVALID COMMAND LINE MODIFICATION IGNORED"));
  // After the skip the display still carries 0A02, the code of the WRITEQ TS that was intercepted.
  EXPECT_THAT(overtype(terminal, "EXEC KOVA", "NOP").press(Aid::enter),
              AllOf(Shows("COMMAND NOT EXECUTED"), Shows("0A02")));
  // The write was skipped, so the read finds no queue, and linked shows that SUB did not run.
  EXPECT_EQ(stepToEnd(terminal).row(1), "Read: no queue");
  EXPECT_FALSE(linked);
}

TEST(Stepping, HandsAChangedResponseToTheProgramsOwnHandler) {
  HostedMonitor monitor = monitorWith({{"NOTE", writeAndShow}});
  Terminal terminal;
  stepTo(startWatched(terminal, "NOTE"), "READQ TS").press(Aid::enter);
  EXPECT_THAT(overtype(terminal, "NORMAL", "NOSUCH"), Shows("INVALID EXCEPTIONAL CONDITION IGNORED"));
  EXPECT_THAT(terminal.fill("EIBRESP=", "92").press(Aid::enter), Shows("INVALID EXCEPTIONAL CONDITION IGNORED"));
  // 52 is accepted although it has no name to show, while 92 was refused. Typing a name works in
  // the other direction and sets the number: QIDERR gives 44, and EIBRCODE follows with X'02' in
  // its first byte.
  EXPECT_THAT(terminal.fill("EIBRESP=", "52").press(Aid::enter), Shows("RESPONSE:  -"));
  EXPECT_THAT(terminal.fill("RESPONSE:", "QIDERR").press(Aid::enter), Shows("EIBRESP= 44"));
  EXPECT_THAT(terminal.press(Aid::pf5).press(Aid::pf4), Shows("EIBRCODE = X'020000000000'"));
  // The queue does exist, but firstItem acts on the response that was typed in.
  EXPECT_EQ(stepToEnd(terminal).row(1), "Read: no queue");

  // The program has no handler for this one.
  stepTo(terminal.run("NOTE"), "READQ TS").press(Aid::enter).fill("EIBRESP=", "26").press(Aid::enter);
  // 26 is not the condition that firstItem names, so the read ends in an abend, as it would had
  // the command itself failed that way.
  EXPECT_THAT(terminal.press(Aid::enter), AllOf(Shows("AN ABEND HAS OCCURRED"), Shows("ABEND : AEIZ")));
  EXPECT_THAT(terminal.press(Aid::enter), Shows("ABNORMAL TASK TERMINATION"));
}

TEST(Stepping, HandsBackAResponseThatIsChangedAsTheWatchingEnds) {
  HostedMonitor monitor = monitorWith({{"NOTE", writeAndShow}});
  Terminal terminal;
  stepTo(startWatched(terminal, "NOTE"), "READQ TS").press(Aid::enter);
  // One key does two things here: PF3 takes over the changed field and also ends the watching. If
  // it just ended the watching, the program would go on with NORMAL and read the note.
  EXPECT_EQ(terminal.fill("RESPONSE:", "QIDERR").press(Aid::pf3).row(1), "Read: no queue");
}

TEST(Stepping, ShowsAnAbendThatCancelsTheExits) {
  const auto abendAndCancel = [](Task& task) {
    // The abend code travels in the block and not as an argument, so it has to be set before the
    // command is issued.
    task.block().secondId() = "GONE";
    task.issue(Command::abend, "C     A         ");
  };
  HostedMonitor monitor = monitorWith({{"SUB", abendAndCancel}, {"MAIN", [](Task& task) { task.link("SUB"); }}});
  Terminal terminal;
  EXPECT_THAT(stepTo(startWatched(terminal, "MAIN"), "KOVA ABEND").press(Aid::enter), Shows("ABEND : GONE"));
  EXPECT_THAT(terminal.press(Aid::enter), Shows("ABNORMAL TASK TERMINATION"));
  EXPECT_THAT(terminal.press(Aid::enter), Shows("failed with abend GONE"));
}

TEST(Stepping, KeepsOthersFromAResourceThatIsTheAddressOfAConstant) {
  const auto enqueue = [](Task& task) {
    // The constant is static so that both calls of the lambda pass the same address. The resource
    // here is that address and not the text, so a copy for each call would be a different resource
    // and the second request would not be refused.
    static constexpr Name<4> kLock = "LOCK";
    return task.issue(Command::enqueue, "R       N       ", {bytesOf(kLock)}, command::kAnyCondition);
  };
  HostedMonitor monitor = monitorWith({{"LOCK", enqueue}});
  Terminal terminal;
  EXPECT_THAT(stepTo(startWatched(terminal, "LOCK"), "KOVA ENQ").press(Aid::enter), Shows("RESOURCE (X'"));
  // Runs while the first task is still held at its display after the ENQ and so has not ended and
  // given up the resource.
  monitor.run([&](Task& task) { EXPECT_EQ(enqueue(task), Condition::enqBusy); });
}

// The program looks at the storage behind both pointers only after its last command. The displays
// of that command are therefore the last chance to change the bytes, and seen shows whether the
// changes arrived.
TEST(Stepping, StopsAtAStatementAndShowsTheStorageThatCommandsHandOut) {
  std::string seen;
  const auto obtain = [&](Task& task) {
    Far<> obtained = nullptr;
    task.block().length = 4;
    task.issue(Command::getMain, "S     L         ", {bytesOf(obtained)});
    task.writeItem(kQueue, "first note");

    Far<> item = nullptr;
    Be16 length = 0;
    // The number is put into the four characters of the field as a little-endian binary value, and
    // the display has to turn it back into 4711.
    task.block().statementNumber = std::bit_cast<Name<4>>(Le32(4711));
    task.issue(Command::readQueue, "SL    T         ", {bytesOf(item), bytesOf(length)});
    seen = std::string(asText(obtained.reach())) + asText(item.reach()).front();
  };
  HostedMonitor monitor = monitorWith({{"GET", obtain}});
  Terminal terminal;
  startWatched(terminal, "GET").press(Aid::pf9).fill("this statement", "4711").press(Aid::enter);
  // PF4 runs on without stopping until a stop condition is met, so GETMAIN and WRITEQ go by unseen
  // and the READQ with number 4711 is the next display.
  EXPECT_THAT(terminal.press(Aid::pf4), AllOf(Shows("READQ TS"), Shows(" 4711"), Shows(" SET ()")));
  EXPECT_THAT(terminal.press(Aid::enter), Shows(" SET ('first note')"));

  EXPECT_THAT(terminal.press(Aid::pf5), Shows("GETMAINED AREA"));
  // The four bytes obtained appear as dots because they hold nothing printable. PF11 then moves
  // from area to area until the buffer that the READQ has set comes up.
  terminal.moveTo(terminal.find("....")).type("Ours").press(Aid::enter);
  while (!terminal.shows("SET BUFFER")) terminal.press(Aid::pf11);
  terminal.moveTo(terminal.find("first note")).type("F").press(Aid::enter);
  stepToEnd(terminal);
  EXPECT_EQ(seen, "OursF");
}

// A SET that failed set nothing, so neither its line nor the storage display may offer an older buffer.
TEST(Stepping, ShowsNoBufferForASetThatFailed) {
  const auto readTwice = [](Task& task) {
    task.writeItem(kQueue, "first note");
    // As a program would, the second read reuses the pointer and the length that the first one set.
    Far<> item = nullptr;
    Be16 length = 0;
    for (const Name<8> queue : {kQueue, Name<8>("MISSING")}) {
      task.block().name = queue;
      // With kAnyCondition the QIDERR of the second read goes back to the program, so the task
      // lives on and the display after the failed command can be examined.
      task.issue(Command::readQueue, "SL    T  Q      ", {bytesOf(item), bytesOf(length)}, command::kAnyCondition);
    }
  };
  HostedMonitor monitor = monitorWith({{"TWO", readTwice}});
  Terminal terminal;
  EXPECT_THAT(stepTo(startWatched(terminal, "TWO"), " SET ('first note')"), Shows("RESPONSE: NORMAL"));
  stepTo(terminal.press(Aid::enter), "RESPONSE: QIDERR");
  EXPECT_THAT(terminal, AllOf(Shows(" SET ()"), Not(Shows("first note"))));
  terminal.press(Aid::pf5);
  // The buffer should not be offered, so waiting for it without a limit might not end. Twelve
  // steps bound the search, and whichever area is then shown must not contain the old item.
  for (int area = 0; area < 12 && !terminal.shows("SET BUFFER"); ++area) terminal.press(Aid::pf11);
  EXPECT_THAT(terminal, Not(Shows("first note")));
  stepToEnd(terminal);
}

TEST(Stepping, AbendsTheTaskOnRequestAndShowsThatOnce) {
  HostedMonitor monitor = monitorWith({{"NOTE", writeAndShow}});
  Terminal terminal;
  // The first PF12 asks for a code and the second one carries it out, with the code in capitals.
  // The task is stopped before its WRITEQ at this point, so the write does not happen and the last
  // line finds no queue.
  EXPECT_THAT(stepTo(startWatched(terminal, "NOTE"), "WRITEQ").press(Aid::pf12), Shows("ENTER ABEND CODE"));
  EXPECT_THAT(terminal.type("mine").press(Aid::pf12), Shows("ABEND : MINE"));
  EXPECT_THAT(terminal.press(Aid::pf7), Shows("EIBRESP2"));
  EXPECT_THAT(terminal.press(Aid::enter), Shows("ABNORMAL TASK TERMINATION"));
  EXPECT_THAT(terminal.press(Aid::enter), Shows("failed with abend MINE"));
  monitor.run([](Task& task) { EXPECT_EQ(firstItem(task), "no queue"); });
}

// An abend requested with no code typed takes the task's own, where it has one: on its abend display.
TEST(Stepping, AbendsWithTheCodeTypedOrOnlyAtAnAbendWithTheTasksOwn) {
  HostedMonitor monitor = monitorWith({{"FAIL", [](Task& task) { task.abend("AEIM"); }}});
  const struct {
    bool atTheAbend;  // else at the command that abends
    const char* typed;
    const char* shown;
  } kCases[] = {
      {true, "", "failed with abend AEIM"},
      {true, "mine", "failed with abend MINE"},
      {false, "", "failed with abend and its"},  // four blanks are a code of their own
  };
  // The cases share one monitor, but each has a terminal of its own, so none starts on a screen
  // that another has left.
  for (const auto& [atTheAbend, typed, shown] : kCases) {
    Terminal terminal;
    stepTo(startWatched(terminal, "FAIL"), "KOVA ABEND");
    if (atTheAbend) {
      EXPECT_THAT(terminal.press(Aid::enter), Shows("ABEND : AEIM"));
    }
    EXPECT_THAT(terminal.press(Aid::pf12), Shows("ENTER ABEND CODE")) << typed;
    if (*typed != '\0') terminal.type(typed);
    // At the command, the requested abend is shown as it happens.
    if (!atTheAbend) {
      EXPECT_THAT(terminal.press(Aid::pf12), Shows("AN ABEND HAS OCCURRED"));
    }
    // At the abend display the abend has been shown already, so the second PF12 leads straight to
    // the termination. At the command it first brings up the abend display, and Enter is needed to
    // get past that.
    EXPECT_THAT(terminal.press(atTheAbend ? Aid::pf12 : Aid::enter), Shows("ABNORMAL TASK TERMINATION")) << typed;
    EXPECT_THAT(terminal.press(Aid::enter), Shows(shown)) << atTheAbend << typed;
  }
}

// SUB works on the 300-byte area of MAIN, so a change made on the display of SUB has to be visible
// in the variable of MAIN once the link returns.
TEST(Stepping, ShowsAndChangesStorageAndTheInterfaceBlockWithinTheirBounds) {
  std::string seen;
  HostedMonitor monitor = monitorWith({{"SUB", [&](Task& task) { task.askTime(); }}, {"MAIN", [&](Task& task) {
                                                                                        Name<300> area("lower\1case");
                                                                                        task.link("SUB", area);
                                                                                        seen = area.text();
                                                                                      }}});
  Terminal terminal;
  EXPECT_THAT(startWatched(terminal, "MAIN").press(Aid::pf5).press(Aid::pf11).press(Aid::pf10),
              Shows("WORKING STORAGE"));
  // The block now claims 32000 bytes, but the area has 300. The address checks below have to keep
  // to the real size.
  stepTo(terminal, "PROGRAM: SUB").fill("EIBCALEN", "32000").press(Aid::enter);
  EXPECT_THAT(terminal.press(Aid::pf8).press(Aid::pf8).press(Aid::pf8), Shows("'lower.case   "));

  while (!terminal.press(Aid::pf5).shows("COMMAREA STORAGE")) terminal.press(Aid::pf11);
  // Changes the same line in both of its halves with one Enter: T replaces the l among the
  // characters, and 4F replaces 6F among the hexadecimal digits. Together they give 54 4F 77 65,
  // or "TOwe".
  terminal.moveTo(terminal.find("lower.case")).type("T").moveTo(terminal.find("6F7765")).type("4F").press(Aid::enter);
  EXPECT_THAT(overtype(terminal, "544F7765", "544G7765"), Shows("INVALID HEX CHARACTERS IGNORED"));
  const std::string address = terminal.inputAfter("ADDRESS:").text;
  // The first five characters are kept and the offset is replaced. X'012C' is 300, the first
  // offset past the area, and is refused; X'012B' is 299, its last byte, so a single line is shown
  // and the row below it is empty.
  EXPECT_THAT(terminal.fill("ADDRESS:", address.substr(0, 5) + "012C").press(Aid::enter),
              Shows("INVALID AREA ADDRESS"));
  EXPECT_THAT(terminal.fill("ADDRESS:", address.substr(0, 5) + "012B").press(Aid::enter).row(3), StartsWith(" 012B"));
  EXPECT_EQ(terminal.row(4), "");
  EXPECT_THAT(terminal.press(Aid::pf2), Shows("CEBR (from EDF)"));
  stepToEnd(terminal.press(Aid::pf3));
  EXPECT_EQ(seen, "TOwer\1case");
}

TEST(Stepping, RemembersSuppressedDisplaysAndStopsAtACondition) {
  HostedMonitor monitor = monitorWith({{"NOTE", [](Task& task) {
                                          for (char digit = '1'; digit <= '7'; ++digit)
                                            task.writeItem(kQueue, "note "s + digit);
                                          task.deleteQueue(kQueue);
                                          task.sendText(firstItem(task));
                                        }}});
  Terminal terminal;
  stepTo(startWatched(terminal, "NOTE"), "COMMAND EXECUTED").press(Aid::enter);
  EXPECT_THAT(terminal.press(Aid::pf10), AllOf(Shows("COMMAND EXECUTED"), Shows("note 1"), Shows("DISPLAY: 01")));
  // Three displays lie behind the live one: the program initiation, then the first write before
  // and after it ran. So -3 is the oldest and -4 does not exist.
  EXPECT_THAT(terminal.fill("DISPLAY:", "-3").press(Aid::enter).press(Aid::pf8), Shows("EIBRSRCE"));
  EXPECT_THAT(terminal.fill("DISPLAY:", "-4").press(Aid::enter), Shows("INVALID DISPLAY NUMBER IGNORED"));

  // Enter on the label of PF9.
  terminal.moveTo(terminal.find("STOP CONDITIONS")).press(Aid::enter);
  EXPECT_THAT(terminal.type("ERASE").press(Aid::enter), Shows("INVALID COMMAND NAME IGNORED"));
  // The stop at the end of a task is turned off as well; otherwise the last PF4 would halt at the
  // termination and not reach the program's own screen.
  terminal.type("deleteq").fill("end of a task", "N").press(Aid::enter);
  EXPECT_THAT(terminal.press(Aid::pf4), AllOf(Shows("DELETEQ TS"), Shows(kAboutToRun)));
  // Suppressed displays are kept too. Counting back from the DELETEQ, two for each write, -1 and
  // -2 belong to note 7, -9 is note 3 after it ran and -10 is note 3 before it ran.
  EXPECT_THAT(terminal.fill("DISPLAY:", "-10").press(Aid::enter), AllOf(Shows("note 3"), Shows(kAboutToRun)));
  EXPECT_THAT(terminal.press(Aid::pf4), Shows("RESPONSE: QIDERR"));
  EXPECT_EQ(terminal.press(Aid::pf4).row(1), "no queue");
  EXPECT_FALSE(terminal.inTransaction());
}

// Fourteen option lines: the last two are on the second page, and can be changed there.
TEST(Stepping, PagesALongCommandAndTakesAChangeOnItsSecondPage) {
  // Takes the system name from the block after the command, since START gets it from there and not
  // from an argument. That shows whether the change on the second page was written back.
  Name<4> shipsTo{};
  HostedMonitor monitor =
      monitorWith({{"LONG", [&](Task& task) {
                      WJXEIBLK& block = task.block();
                      block.length = 4;
                      block.firstId() = "NOTE";
                      block.secondId() = "T001";
                      block.secondName = "QUEUE1";
                      block.mapset = "REQ1";
                      block.systemId = "FAR1";
                      block.seconds = 1;
                      task.issue(Command::start, "F1AQSRTNPT  HMS ", {asBytes("DATA")}, command::kAnyCondition);
                      shipsTo = block.systemId;
                    }}});
  Terminal terminal;
  stepTo(startWatched(terminal, "LONG"), "EXEC KOVA START");
  EXPECT_THAT(terminal, AllOf(Shows(" REQID ('REQ1    ')"), Not(Shows(" SYSID")), Shows("+")));
  EXPECT_THAT(terminal.press(Aid::pf8),
              AllOf(Shows("EXEC KOVA START"), Shows(" SYSID ('FAR1')"), Shows(" NOHANDLE"), Not(Shows(" REQID"))));
  // The display stays on the second page and the command still waits, so a change by itself does
  // not run it.
  EXPECT_THAT(overtype(terminal, "SYSID ('FAR1')", "SYSID ('NEAR')"),
              AllOf(Shows(kAboutToRun), Shows(" SYSID ('NEAR')")));
  EXPECT_THAT(terminal.press(Aid::pf7), AllOf(Shows(" FROM ('DATA')"), Not(Shows(" SYSID"))));
  EXPECT_THAT(terminal.press(Aid::pf7), Shows(" SYSID ('NEAR')")) << "either key turns to the other page";
  EXPECT_THAT(terminal.press(Aid::enter), AllOf(Shows("COMMAND EXECUTED"), Shows(" FROM ('DATA')")));
  stepToEnd(terminal);
  EXPECT_EQ(shipsTo, "NEAR");
}

// The interpreter is a program like any other: what is changed under EDF reaches its variables.
TEST(Stepping, WatchesTheCommandInterpreter) {
  HostedMonitor monitor = monitorWith({});
  Terminal terminal;
  // The interpreter's own screen writes this text in mixed case, which keeps it apart from the
  // capitals of kAboutToRun on the watching display.
  stepTo(startWatched(terminal, "CECI ASKTIME ABSTIME(&T)"), "About to execute command");
  EXPECT_THAT(stepTo(terminal.press(Aid::enter), "EXEC KOVA ASKTIME"), AllOf(Shows(kAboutToRun), Shows(" ABSTIME ()")));
  EXPECT_THAT(terminal.press(Aid::enter), Shows("COMMAND EXECUTED"));
  // ABSTIME is a result, so it is changed after the command ran. The interpreter then has to list
  // 4711 for its variable and not the time it was given.
  EXPECT_THAT(overtype(terminal, "ABSTIME (", "ABSTIME (4711)"), Shows(" ABSTIME (4711)"));
  EXPECT_THAT(stepTo(terminal.press(Aid::enter), "Command execution complete"), Shows("ABSTIME      4711"));
  stepTo(terminal.press(Aid::pf3), "TASK TERMINATION").press(Aid::enter);
  EXPECT_EQ(terminal.row(1), "CECI ASKTIME ABSTIME(&T)");
}

TEST(Stepping, NeverShowsAPasswordAndOutlastsDeepLinks) {
  HostedMonitor monitor = monitorWith({{"DEEP", [](Task& task) {
                                          // The commarea is one byte that holds the caller's
                                          // level; without one this is level 1. Each level links
                                          // to the next until the twentieth, which signs on, so
                                          // the display has to work beneath 19 links.
                                          Byte depth = task.commarea().empty() ? 1 : task.commarea()[0] + 1;
                                          if (depth < 20) task.link("DEEP", depth);
                                          if (depth == 20) task.signOn("NOBODY", "SECRET", command::kAnyCondition);
                                        }}});
  Terminal terminal;
  stepTo(startWatched(terminal, "DEEP"), "SIGNON");
  EXPECT_THAT(terminal, AllOf(Shows("PASSWORD ('********')"), Shows("PROGRAM: DEEP")));
  // The field is protected because the asterisks are not the value; taken back as input, they
  // would replace the password. Hexadecimal display must not reveal it either, so PF2 leaves the
  // mask in place.
  EXPECT_TRUE(terminal.fieldAt(terminal.find("PASSWORD")).isProtected);
  EXPECT_THAT(terminal.press(Aid::pf2), Shows("PASSWORD ('********')"));
}

}  // namespace
}  // namespace kova::test
