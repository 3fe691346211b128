// CMDTEXT and CMDWATCH, linked to by a program that is not the hook.
#include "cmdtools/watcharea/watch_area.h"
#include "tests/diagnostics/fixture.h"

namespace kova::test {
namespace {

using namespace kova::watch;

// The tests fill the block by hand in place of a running command. The area keeps the block's
// address from construction on, so a test may change the block between two links. loan_ is built
// from block, so block has to stay declared above it.
class Formatter : public testing::Test {
 protected:
  Formatter() {
    area.taskBlock = loan_.address<WJXEIBLK>();
    area.event = Event::beforeCommand;
    area.skipCommand = Switch::off;
  }

  void link(TextRequest request) {
    area.request = request;
    // The area is itself the commarea, which is why a test can read the program's lines and result
    // from it afterwards.
    EXPECT_EQ(monitor.run([&](Task& task) { task.link("CMDTEXT", area); }), "");
  }

  HostedMonitor monitor;
  WJXEIBLK block{};
  CmdTextCommarea area{};

 private:
  Loan loan_{bytesOf(block)};
};

TEST_F(Formatter, DropsTheOptionsThatHaveNoLineAndSkipsBadAddresses) {
  block.function = translatedCode(Command::send);
  std::ranges::fill(area.presence, 1);
  // This address does not come from loan_. Its line has to stay empty, as FROM (), instead of
  // showing what lies there.
  area.arguments[1] = {Far<>(0x12345678), 100, 100};
  link(TextRequest::build);
  EXPECT_EQ(area.lineCount(), kLineCount);
  EXPECT_EQ(area.lastLine, kLineCount);
  EXPECT_EQ(area.lineKinds[0], LineKind::changeableCommand);
  EXPECT_NE(std::ranges::find(area.lines, TextLine(" FROM ()")), std::end(area.lines));

  // The presence flags are still set, yet a function without a name gives one line with its number
  // and no option lines.
  block.function = 777;
  link(TextRequest::build);
  EXPECT_EQ(area.lines[0], "EXEC KOVA 777");
  EXPECT_EQ(area.lastLine, 1U);
}

TEST_F(Formatter, ShowsIgnoreAndRestoresAnErasedCommandLine) {
  block.function = translatedCode(Command::handle);
  block.p0 = HandlePair{0, findCondition(Condition::qIdErr)->handleNumber}.asSlot();
  block.setBigEndianCount(1);
  block.continuation = Continuation::more;
  area.presence[73 - 1] = 1;
  link(TextRequest::build);
  EXPECT_EQ(area.lines[1], " QIDERR");

  // Apply has to put the erased command line back, and must not take the erasure for a wish to
  // skip the command.
  area.lines[0] = TextLine{};
  area.lines[1] = " NOTFND";
  area.lineStates[0] = area.lineStates[1] = LineState::changed;
  link(TextRequest::apply);
  EXPECT_EQ(area.lines[0], "EXEC KOVA IGNORE CONDITION   (CONTINUED)");
  EXPECT_EQ(area.result, 0U);
  EXPECT_EQ(area.skipCommand, Switch::off);
}

// A line-numbered program keeps its first two slots for itself, and has room for two pairs.
TEST_F(Formatter, TakesTheHandlePairsOfALineNumberedProgramFromTheThirdSlot) {
  const auto pair = [](std::uint16_t label, Condition condition) {
    return HandlePair{label, findCondition(condition)->handleNumber}.asSlot();
  };
  block.function = translatedCode(Command::handle);
  block.p0 = pair(5, Condition::qIdErr);
  block.p1 = pair(6, Condition::lengErr);
  block.p2 = pair(0, Condition::notFnd);
  block.p3 = pair(7, Condition::dupRec);
  block.setBigEndianCount(3);
  area.presence[73 - 1] = 1;
  area.programKind = ProgramKind::lineNumbered;
  link(TextRequest::build);
  // Three pairs are counted, but two slots are left, so lastLine is 1 + 2. Label 0 in the first
  // pair taken gives IGNORE, although the next has label 7.
  EXPECT_EQ(area.lines[0], "EXEC KOVA IGNORE CONDITION");
  EXPECT_EQ(area.lastLine, 3U);
  EXPECT_EQ(area.lines[1], " DUPREC");
  EXPECT_EQ(area.lines[2], " NOTFND");

  area.programKind = ProgramKind::nativeLengths;
  // The same block read from the first slot: label 5 gives HANDLE, and the count of 3 leaves out
  // DUPREC.
  link(TextRequest::build);
  EXPECT_EQ(area.lines[0], "EXEC KOVA HANDLE CONDITION");
  EXPECT_EQ(area.lastLine, 4U);
  EXPECT_EQ(area.lines[1], " LENGERR");
  EXPECT_EQ(area.lines[2], " NOTFND");
  EXPECT_EQ(area.lines[3], " QIDERR");
}

TEST_F(Formatter, BothProgramsKeepToACommareaOfAnyLength) {
  for (const Name<8> program : {Name<8>("CMDTEXT"), Name<8>("CMDWATCH")}) {
    auto memory = Name<4000>::filled('1');
    const auto linkWith = [&](std::size_t length) {
      return monitor.run([&](Task& task) { task.link(program, bytesOf(memory).first(length)); });
    };
    EXPECT_EQ(linkWith(100), "");
    // The search starts at offset 100, the first byte past the commarea handed over, so a write
    // beyond its end is found.
    EXPECT_EQ(memory.view().find_first_not_of('1', 100), std::string_view::npos);
    EXPECT_EQ(linkWith(memory.size()), "");
    EXPECT_EQ(memory.text().size(), sizeof(CmdTextCommarea));
  }
}

}  // namespace
}  // namespace kova::test
