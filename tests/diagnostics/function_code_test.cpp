// The function code of a command, as the diagnostic display shows it.
#include "cmdtools/watcharea/function_codes.h"

#include "tests/diagnostics/fixture.h"

namespace kova::test {
namespace {

using watch::CommandName;
using watch::FunctionCodeTable;

// One expected entry of the table. The member found differs from code where an earlier row has the
// same name: ASKTIME stands under 1002 and again under 4A02, and a search by name gives 1002. Two
// names for one code, such as INQUIRE DATASET and INQUIRE FILE, need no such exception.
struct Row {
  std::string_view code;
  std::string_view name;
  std::string_view found = code;  // by the name
};

// clang-format off
constexpr Row kRows[] = {
    {"0202", "ADDRESS"}, {"0204", "HANDLE CONDITION"}, {"0206", "HANDLE AID"}, {"0208", "ASSIGN"},
    {"020A", "IGNORE CONDITION"}, {"020C", "PUSH HANDLE"}, {"020E", "POP HANDLE"},
    {"0402", "RECEIVE"}, {"0404", "SEND"}, {"0406", "CONVERSE"}, {"0408", "ISSUE EODS"}, {"040A", "ISSUE COPY"},
    {"040C", "WAIT TERMINAL"}, {"040E", "ISSUE LOAD"}, {"0410", "WAIT SIGNAL"}, {"0412", "ISSUE RESET"},
    {"0414", "ISSUE DISCONNECT"}, {"0416", "ISSUE ENDOUTPUT"}, {"0418", "ISSUE ERASEAUP"}, {"041A", "ISSUE ENDFILE"},
    {"041C", "ISSUE PRINT"}, {"041E", "ISSUE SIGNAL"}, {"0420", "ALLOCATE"}, {"0422", "FREE"}, {"0424", "POINT"},
    {"0426", "BUILLD ATTACH"}, {"0428", "EXTRACT ATTACH"}, {"042A", "EXTRACT TCT"}, {"042C", "WAIT CONVID"},
    {"042E", "EXTRACT PROCESS"}, {"0430", "ISSUE ABEND"}, {"0432", "CONNECT PROCESS"}, {"0434", "ISSUE CONFIRMATION"},
    {"0436", "ISSUE ERROR"}, {"0438", "ISSUE PREPARE"}, {"043A", "ISSUE PASS"}, {"043C", "EXTRACT LOGONMSG"},
    {"043E", "EXTRACT ATTRIBUTES"},
    {"0602", "READ"}, {"0604", "WRITE"}, {"0606", "REWRITE"}, {"0608", "DELETE"}, {"060A", "UNLOCK"},
    {"060C", "STARTBR"}, {"060E", "READNEXT"}, {"0610", "READPREV"}, {"0612", "ENDBR"}, {"0614", "RESETBR"},
    {"0802", "WRITEQ TD"}, {"0804", "READQ TD"}, {"0806", "DELETEQ TD"},
    {"0A02", "WRITEQ TS"}, {"0A04", "READQ TS"}, {"0A06", "DELETEQ TS"},
    {"0C02", "GETMAIN"}, {"0C04", "FREEMAIN"},
    {"0E02", "LINK"}, {"0E04", "XCTL"}, {"0E06", "LOAD"}, {"0E08", "RETURN"}, {"0E0A", "RELEASE"}, {"0E0C", "ABEND"},
    {"0E0E", "HANDLE ABEND"},
    {"1002", "ASKTIME"}, {"1004", "DELAY"}, {"1006", "POST"}, {"1008", "START"}, {"100A", "RETRIEVE"},
    {"100C", "CANCEL"},
    {"1202", "WAIT EVENT"}, {"1204", "ENQ"}, {"1206", "DEQ"}, {"1208", "SUSPEND"},
    {"1402", "WRITE JOURNALNUM"}, {"1404", "WAIT JOURNALNUM"},
    {"1602", "SYNCPOINT"},
    {"1802", "RECEIVE MAP"}, {"1804", "SEND MAP"}, {"1806", "SEND TEXT"}, {"1808", "SEND PAGE"},
    {"180A", "PURGE MESSAGE"}, {"180C", "ROUTE"}, {"180E", "RECEIVE PARTN"}, {"1810", "SEND PARTNSET"},
    {"1812", "SEND CONTROL"},
    {"1A02", "TRACE"}, {"1A04", "ENTER"},
    {"1C02", "DUMP"},
    {"1E02", "ISSUE ADD"}, {"1E04", "ISSUE ERASE"}, {"1E06", "ISSUE REPLACE"}, {"1E08", "ISSUE ABORT"},
    {"1E0A", "ISSUE QUERY"}, {"1E0C", "ISSUE END"}, {"1E0E", "ISSUE RECEIVE"}, {"1E10", "ISSUE NOTE"},
    {"1E12", "ISSUE WAIT"}, {"1E14", "ISSUE SEND"},
    {"2002", "BIF DEEDIT"},
    {"2202", "ENABLE"},
    {"2004", "DISABLE"}, {"2006", "EXTRACT EXIT"},
    {"4A02", "ASKTIME", "1002"}, {"4A04", "FORMATTIME"},
    {"4C02", "INQUIRE DATASET"}, {"4C02", "INQUIRE FILE"}, {"4C04", "SET DATASET"}, {"4C04", "SET FILE"},
    {"4E02", "INQUIRE PROGRAM"}, {"4E04", "SET PROGRAM"},
    {"5002", "INQUIRE TRANSACTION"}, {"5004", "SET TRANSACTION"},
    {"5202", "INQUIRE TERMINAL"}, {"5204", "SET TERMINAL"}, {"5206", "INQUIRE NETNAME"},
    {"5402", "INQUIRE SYSTEM"}, {"5404", "SET SYSTEM"},
    {"5802", "INQUIRE CONNECTION"}, {"5804", "SET CONNECTION"},
    {"5A02", "INQUIRE MODENAME"}, {"5A04", "SET MODENAME"},
    {"5C02", "INQUIRE TDQUEUE"}, {"5C04", "SET TDQUEUE"},
    {"5E02", "INQUIRE TASK"}, {"5E02", "INQUIRE TASK LIST"}, {"5E04", "SET TASK"}, {"5E06", "CHANGE TASK"},
    {"6C02", "WRITE OPERATOR"},
    {"7402", "SIGNON"}, {"7404", "SIGNOFF"},
    {"7602", "PERFORM SHUTDOWN"},
    {"7802", "INQUIRE TRACEDEST"}, {"7804", "SET TRACEDEST"},
};
// clang-format on

TEST(FunctionCodes, HoldEveryRowAndFindTheFirstOneWithAName) {
  // This has to be an ASSERT: the loop below uses one index for both tables, so with unequal sizes
  // it could read past the end of the shorter one.
  ASSERT_EQ(FunctionCodeTable().size(), std::size(kRows));
  for (std::size_t index = 0; index < std::size(kRows); ++index) {
    const Row& row = kRows[index];
    // Compares the raw bytes of the entry, which fixes its layout as well as its text: 4
    // characters of code, then the name, 23 in all. For ADDRESS that is 4 + 7 characters and 12 of
    // padding. Comparing by index also fixes the order of the rows, on which the search for the
    // first match depends.
    EXPECT_EQ(asText(bytesOf(FunctionCodeTable()[index])), padded(std::string(row.code) + std::string(row.name), 23))
        << index;
    EXPECT_EQ(watch::functionCodeOf(CommandName(row.name)).view(), row.found) << row.name;
  }
}

// A name has 23 - 4 = 19 characters at most, and INQUIRE TRANSACTION fills them, so the S after it
// is cut off and the line still matches. HANDLE AID with its three blanks takes 13, so the start
// of (CONTINUED) would fall within the 19 and has to be kept out of the name. A line without a
// known name, even an empty one, gives 0000 and no error.
TEST(FunctionCodes, TakeTheNameFromTheFirstLineOfTheCommand) {
  const struct {
    std::string_view line;
    std::string_view code;
  } kCases[] = {
      {"EXEC KOVA IGNORE CONDITION   (CONTINUED)", "020A"},
      {"EXEC KOVA HANDLE AID   (CONTINUED)", "0206"},
      {"EXEC KOVA INQUIRE TRANSACTION", "5002"},
      {"EXEC KOVA INQUIRE TRANSACTIONS", "5002"},  // as long as a name, and no longer
      {"EXEC KOVA INQUIRE FILE", "4C02"},
      {"EXEC KOVA WAIT", "0000"},
      {"EXEC KOVA 777", "0000"},
      {"NOOP", "0000"},
      {"", "0000"},
  };
  for (const auto& [line, code] : kCases) EXPECT_EQ(watch::functionCodeOfLine(line).view(), code) << line;
}

// ISSUE COPY, a WAIT that names nothing, and a HANDLE AID whose list goes on in a further command.
void issueNamedCommands(Task& task) {
  // The option string decides which ISSUE command this is; the display has to work out ISSUE COPY
  // from it, since Command::issue is common to the whole family.
  task.issue(Command::issue, "              C ", {}, command::kAnyCondition);
  task.issue(Command::wait, "", {}, command::kAnyCondition);
  // Continuation and count belong to the HANDLE issued below, so they are set after the WAIT and
  // directly before it.
  task.block().continuation = Continuation::more;
  task.block().setBigEndianCount(1);
  task.issue(Command::handle, "      1", {HandlePair{0, 1}.asSlot()}, command::kAnyCondition);
}

// Before a command runs, its first line names it; afterwards, the command as it was intercepted.
TEST(FunctionCodes, StandOnTheDisplaysOfTheCommandsThatTheyName) {
  HostedMonitor monitor = monitorWith({{"CODE", issueNamedCommands}});
  Terminal terminal;
  EXPECT_THAT(stepTo(startWatched(terminal, "CODE"), "EXEC KOVA ISSUE COPY"), Shows("X'040A'"));
  // PF5 leaves the command for the storage display, and PF4 there leads to the interface block,
  // where the same code has to stand. Enter then returns to the command, which is still waiting to
  // run.
  EXPECT_THAT(terminal.press(Aid::pf5).press(Aid::pf4), AllOf(Shows("EXEC INTERFACE BLOCK"), Shows("X'040A'")));
  // NOP over the command line turns it into NOOP, which is no name in the table, so the code drops
  // to 0000. After the next Enter the code is 040A again, as it is then taken from the command
  // that was intercepted and not from the line.
  EXPECT_THAT(overtype(terminal.press(Aid::enter), "EXEC KOVA", "NOP"), AllOf(Shows("NOOP"), Shows("X'0000'")));
  EXPECT_THAT(terminal.press(Aid::enter), AllOf(Shows("COMMAND NOT EXECUTED"), Shows("X'040A'")));

  // WAIT alone is no row of the table, as the rows name what is waited for, for example WAIT
  // EVENT.
  EXPECT_THAT(stepTo(terminal, "EXEC KOVA WAIT"), Shows("X'0000'"));
  EXPECT_THAT(stepTo(terminal, "EXEC KOVA HANDLE AID   (CONTINUED)"), Shows("X'0206'"));
  stepToEnd(terminal);
}

}  // namespace
}  // namespace kova::test
