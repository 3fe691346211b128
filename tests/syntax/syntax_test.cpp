/*
 * Pins down the command syntax tables and the lookups over them. Rows are compared as strings of
 * all their columns; chains are followed from each verb's first row to check links and numbering;
 * descriptors are turned into the options they announce and compared as lists of keywords. The
 * expected values are written out here, so a change to a table row, a link or the order of entries
 * shows up as a failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cmdtools/syntax/assign_items.h"
#include "cmdtools/syntax/cvdas.h"
#include "cmdtools/syntax/verbs.h"
#include "common/command_block.h"
#include "platform/base/text.h"

namespace kova::syntax {
namespace {

// All the columns of a row, side by side.
std::string columnsOf(const CmdOption& option) {
  // Row 1 reads "ABCODE", padded to 12, then kind 1, ordinal -, number 072, source 10, operand
  // 000, type 02, shown Z, form S, length 04, related row 000 and next row 002. The numbers have
  // fixed widths, so columns cannot run together unnoticed.
  const OptionValue& value = option.value;
  return std::string(option.keyword.view()) + static_cast<char>(option.kind) + option.ordinal +
         decimalDigits(option.number, 3) + decimalDigits(static_cast<unsigned>(value.source), 2) +
         decimalDigits(value.operand, 3) + decimalDigits(static_cast<unsigned>(value.type), 2) +
         static_cast<char>(value.shown) + static_cast<char>(option.form) + decimalDigits(value.length, 2) +
         decimalDigits(value.relatedRow, 3) + decimalDigits(option.nextRow, 3);
}

std::string keywordsOf(const std::vector<CmdOption>& options) {
  std::string keywords;
  for (const CmdOption& option : options) keywords.append(keywords.empty() ? "" : " ").append(option.keyword.text());
  return keywords;
}

std::vector<CmdOption> optionsIn(Command command, std::string_view descriptor,
                                 std::vector<std::uint16_t> handled = {}) {
  // The command must have a verb in the table, since the result is used without a test.
  const CmdVerb& verb = *findVerb(command);
  return presentOptions(optionChain(verb.firstRow), {presenceFlags(verb, descriptor), descriptor, handled});
}

TEST(SyntaxTables, RowsOfEveryShapeHaveTheirColumns) {
  const std::map<RowNumber, std::string_view> rows = {
      {1, "ABCODE      1-0721000002ZS04000002"},   {3, "EIB         1-0650100210AS00000004"},
      {10, "STATE       1-1073600008AS00000442"},  {11, "ABSTIME     1-0030100114AS15000444"},
      {17, "DEFRESP     0-0000000000ZS00000018"},  {19, "FROM        1-0200100212ZS00020020"},
      {21, "INTO        1-0080100112AS00026022"},  {24, "SET         1-0110100122AS00026025"},
      {26, "TOLENGTH    1-0410100305ZS05022380"},  {52, "QUEUE       1-1051200002ZS00999053"},
      {91, "DATE        710200100112AS08000092"},  {105, "YYMMDD      7=0320101312AS08000444"},
      {113, "SET         8-0000100110AS04000444"}, {119, "CONNECTION  1-0551700002ZB04000120"},
      {149, "TASK        1-0263000004ZB07000150"}, {154, "TASK LIST   1-0210000000ZC00000155"},
      {336, "PASSWORD    1-0242900002ZS08000337"}, {436, "KEYLENGTH   1-0351600001ZS05438437"},
      {437, "RIDFLD      1-0510100412ZS00436438"}, {442, "SYSID       1-0591700002ZS04000444"},
      {444, "RESP        1-1482500001AS10000445"}, {445, "RESP2       1-1462600001AS10000446"},
      {446, "NOHANDLE    1-1470000000ZS00000000"}, {447, "RESERVED    1-0010000000AS00000444"},
      {448, "ANYKEY      9-0010000002XS00000449"}, {555, "WRBRK       9-0950000002XS00000000"},
      {574, "COMMAREA    1-0040100112ZS00176171"},
  };
  for (const auto& [row, columns] : rows) EXPECT_EQ(columnsOf(*findOption(row)), columns);
  // Numbers below, between and beyond the rows in use must all give null, not a neighbouring row.
  for (const RowNumber none : {0, 14, 453, 463, 575, 999}) EXPECT_EQ(findOption(none), nullptr) << none;
}

TEST(SyntaxTables, ChainsAreWholeAndTheirKeywordNumbersUnambiguous) {
  // A set, because chains share rows: many run into the same RESP, RESP2 and NOHANDLE. The row for
  // ASSIGN items is put in by hand so that the total at the end includes it.
  std::set<RowNumber> reached = {kAssignItemRow};
  for (const CmdVerb& verb : CmdVerbTable()) {
    SCOPED_TRACE(verb.name.text());
    const std::vector<CmdOption> chain = optionChain(verb.firstRow);
    std::map<int, std::pair<int, char>> marks;
    for (const CmdOption& option : chain) {
      reached.insert(option.row);
      // These rows are already counted as reached; they have no keyword number of their own to
      // check.
      if (option.kind == OptionKind::condition || option.number == 0) continue;
      // Position 0 means that the mark has no fixed letter, so the ordinal stands in for it.
      const std::pair<int, char> mark(option.mark.position,
                                      option.mark.position == 0 ? option.ordinal : option.mark.letter);
      // emplace() keeps the first mark of a number and returns it. A first use thus compares with
      // itself, and a later use of that number in the chain must have the same mark.
      EXPECT_EQ(marks.emplace(option.number, mark).first->second, mark) << option.row;
    }
    // These two numbers must stay free in every chain, or an option would be confused with them.
    EXPECT_FALSE(marks.contains(keyword_number::kQuietAbend) || marks.contains(keyword_number::kQuietEnd));
    // A chain with a broken link would stop at some other keyword.
    EXPECT_TRUE(chain.empty() || chain.back().keyword == "NOHANDLE" || chain.back().keyword == "WRBRK");
  }
  EXPECT_EQ(reached.size(), 428U);
}

TEST(SyntaxTables, ConditionRowsAgreeWithTheMonitorsNumbers) {
  for (const CmdOption& option : optionChain(findVerb(Command::handle)->firstRow)) {
    const ConditionInfo* condition = findCondition(option.keyword.text());
    // Keywords that the monitor does not know as conditions are left out of the comparison.
    if (option.kind != OptionKind::condition || option.number == 0 || condition == nullptr) continue;
    // Both sides are made canonical first, so different numbers that stand for one condition
    // agree.
    EXPECT_EQ(canonicalHandleNumber(option.number), canonicalHandleNumber(condition->handleNumber)) << condition->name;
  }
}

TEST(SyntaxTables, DescriptorsNameTheirOptions) {
  // A letter counts by its place among the 16. T in the fifth or the seventh place gives TERMID
  // for START, and N in the last place gives NOHANDLE for SEND but nothing for SIGNOFF. Options
  // are expected in chain order, not in the order of the letters.
  const struct {
    Command command;
    std::string_view descriptor;
    std::string_view options;
  } cases[] = {
      {Command::read, "IL R   U D G    ", "UPDATE LENGTH INTO GTEQ RIDFLD DATASET"},
      {Command::send, " FCM EL  M     N", "CURSOR ERASE FROM LENGTH MAP MAPSET NOHANDLE"},
      {Command::writeQueue, "F1    1  Q      ", "FROM LENGTH QUEUE TD"},
      {Command::link, "C     L  P  X   ", "COMMAREA LENGTH PROGRAM"},
      {Command::returnControl, "C     L   T     ", "TRANSID COMMAREA LENGTH"},
      {Command::start, "      T  T      ", "TERMID TRANSID"},
      {Command::start, "    T    T      ", "TERMID TRANSID"},
      {Command::getMain, "S     F         ", "FLENGTH SET"},
      {Command::abend, "      X         ", ""},
      {Command::signOff, "               N", ""},
  };
  for (const auto& [command, descriptor, options] : cases)
    EXPECT_EQ(keywordsOf(optionsIn(command, descriptor)), options);

  // Looks at the flags themselves, by keyword number, without going through the list of options.
  EXPECT_TRUE(presenceFlags(*findVerb(Command::deleteQueue), "      1  Q      ")[keyword_number::kTransientData]);
  EXPECT_TRUE(presenceFlags(*findVerb(Command::inquireFile), "            S   ")[keyword_number::kStart]);
}

TEST(SyntaxTables, ConditionsAndGroupMembersArePresentInTheirOwnWays) {
  // The numbers handed in yield condition names only beside the descriptor for CONDITION: with the
  // one for ABEND, 72 adds nothing.
  EXPECT_EQ(keywordsOf(optionsIn(Command::handle, "      C         ", {72, 0, 35})), "CONDITION DUPREC NOTFND");
  EXPECT_EQ(keywordsOf(optionsIn(Command::handle, "      A  C      ", {72})), "ABEND CANCEL");

  const std::vector<CmdOption> options = optionsIn(Command::formatTime, "=9   D A        ");
  // Must stop the test on failure, because the lines below index the list.
  ASSERT_EQ(keywordsOf(options), "ABSTIME DATESEP TIME YYMMDD");
  // Operands are numbered for the call at hand: YYMMDD has operand 013 in row 105 but is operand 1
  // here, and TIME is 2 although it is listed earlier.
  EXPECT_EQ(options[2].value.operand, 2);
  EXPECT_EQ(options[3].value.operand, 1);
}

TEST(SyntaxTables, AssignPlacesItsItemInACopyOfTheSlot) {
  // SCRNHT fills in source 01, operand 001, type 15 and length 05. DESTID has the columns of row
  // 447 with only the keyword replaced, so nothing of SCRNHT may linger in the slot.
  EXPECT_EQ(columnsOf(assignChain(AssignItem::scrnHt).front()), "SCRNHT      1-0010100115AS05000444");
  EXPECT_EQ(columnsOf(assignChain(AssignItem::destId).front()), "DESTID      1-0010000000AS00000444");
  // An unknown item yields no row of its own, just the common tail from row 444 on.
  EXPECT_EQ(keywordsOf(assignChain(AssignItem{99})), "RESP RESP2 NOHANDLE");
  EXPECT_EQ(findAssignItem("TASKPRIORITY")->size(), 2U);
}

TEST(SyntaxTables, TheFirstMatchWins) {
  EXPECT_EQ(findVerb(commandOf(1103))->name, "HANDLE");
  EXPECT_EQ(findVerb(commandOf(1114))->firstRow, 170);
  // Row 574 is a second COMMAREA, which links to row 171. Its chain thus joins the table just
  // after row 170, where the one for 1114 begins.
  EXPECT_EQ(findVerb(commandOf(1100))->firstRow, 574);
  // A command without a verb gives null, as does an unknown value at the end of this test.
  EXPECT_EQ(findVerb(Command::programStart), nullptr);
  EXPECT_EQ(findCvda(Cvda::notApplic)->name, "IGNORE");
  EXPECT_EQ(findCvda(Cvda::seqDisk)->name, "OPEN");
  EXPECT_EQ(findCvda("RELEASED")->value, Cvda{70});
  EXPECT_EQ(findCvda(Cvda{2}), nullptr);
}

}  // namespace
}  // namespace kova::syntax
