// The call of the monitor's command entry, against a stand-in for the monitor that records each call and
// answers as a test tells it: the parts of the protocol that the real monitor never asks for.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "resdef/command/stub.h"
#include "resdef/command/task.h"

namespace kova::test {
namespace {

using command::Task;

// What the block held when the call came in, copied before an answer can change it. The count is
// kept as two raw bytes so that a test can see their order.
struct Call {
  std::uint16_t function;
  Descriptor options;
  std::array<std::uint32_t, 5> slots;
  std::array<Byte, 2> count;
  Continuation continuation;
};

// One at a time, on the test's own thread.
class StandIn {
 public:
  using Answer = std::function<std::int32_t(WJXEIBLK&)>;

  StandIn() {
    current_ = this;
    block.entry = entryLoan_.entry<CommandEntry>();
  }
  ~StandIn() { current_ = nullptr; }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Answers that are taken in turn for this code; the last one stays.
  void answer(std::uint16_t function, std::vector<Answer> answers) { answers_[function] = std::move(answers); }

  [[nodiscard]] std::vector<std::uint16_t> functions() const {
    std::vector<std::uint16_t> functions;
    functions.reserve(calls.size());
    for (const Call& call : calls) functions.push_back(call.function);
    return functions;
  }

  // Runs the body as a program on this block. In the tests below the recorded codes begin with
  // kProgramStart and end with kReturn, or with kAbend when a call made the task abend.
  std::int32_t run(const std::function<void(Task&)>& body) { return command::runProgram(&block, nullptr, body); }

  WJXEIBLK block{};
  std::vector<Call> calls;

 private:
  static std::int32_t entry(WJXEIBLK* block) { return current_->serve(*block); }

  std::int32_t serve(WJXEIBLK& called) {
    calls.push_back(
        {called.function, called.options, {}, std::bit_cast<std::array<Byte, 2>>(called.count), called.continuation});
    for (std::size_t slot = 0; slot < 5; ++slot) calls.back().slots.at(slot) = called.slot(slot).raw();
    // Every call starts out as a success, so an answer sets only what it wants to differ, and a
    // condition from the previous call does not linger.
    called.label = 0;
    called.eibResp = Condition::normal;
    const auto found = answers_.find(called.function);
    if (found == answers_.end() || found->second.empty()) return 0;
    std::vector<Answer>& answers = found->second;
    // Copied, because the erase below would destroy the function before it is called. Of three
    // answers, the first two serve one call each and the third serves all later ones.
    const Answer answer = answers.front();
    if (answers.size() > 1) answers.erase(answers.begin());
    return answer(called);
  }

  inline static StandIn* current_ = nullptr;
  Loan entryLoan_{&StandIn::entry};
  std::map<std::uint16_t, std::vector<Answer>> answers_;
};

constexpr std::uint16_t kProgramStart = 97;
constexpr std::uint16_t kAbend = 94;
constexpr std::uint16_t kLinkCall = 114;
constexpr std::uint16_t kLinkDone = 113;
constexpr std::uint16_t kLink = 1100;
constexpr std::uint16_t kReturn = 1110;

TEST(CommandCall, TheStubPassesOnlyWhatItIsGiven) {
  StandIn monitor;
  // Left in the third slot on purpose: a call that passes two values must not touch it.
  monitor.block.p2 = Far<>(33);
  monitor.answer(0, {[](WJXEIBLK&) { return 77; }});

  // The first argument counts the block and the values after it. With 0 there is no block to use,
  // and 7 means six values for five slots; both return 1 without reaching the monitor.
  EXPECT_EQ(_COBTMCS(0, &monitor.block), 1);
  EXPECT_EQ(_COBTMCS(7, &monitor.block, 1U, 2U, 3U, 4U, 5U, 6U), 1);
  EXPECT_TRUE(monitor.calls.empty());

  EXPECT_EQ(_COBTMCS(3, &monitor.block, 11U, 22U), 77);
  ASSERT_EQ(monitor.calls.size(), 1U);
  EXPECT_EQ(monitor.calls[0].slots, (std::array<std::uint32_t, 5>{11, 22, 33, 0, 0}));
}

// HANDLE counts are high byte first, an item number low byte first; lengths go by reference high byte first,
// by value low byte first.
TEST(CommandCall, CountsAndLengthsKeepTheirByteOrder) {
  StandIn monitor;
  std::vector<std::array<Byte, 2>> lengths;
  const auto lengthByReference = [&](WJXEIBLK& block) {
    // Read while the call is still running, since the recorded slots keep only the address of the
    // length and not its bytes.
    lengths.push_back(*block.p1.as<std::array<Byte, 2>>().get());
    return 0;
  };
  monitor.answer(1040, {lengthByReference});
  monitor.answer(1121, {lengthByReference});
  monitor.answer(1041, {[&](WJXEIBLK& block) {
                   lengths.push_back(std::bit_cast<std::array<Byte, 2>>(block.length));
                   return 0;
                 }});

  // 1557 is 0615 hex, two different bytes, so a swapped order shows: 06 15 by reference in the
  // read, 15 06 by value in the write.
  std::array<Byte, 1557> record{};
  std::array<Byte, 10> item{};
  monitor.run([&](Task& task) {
    task.handleKeys({Aid::pf1, Aid::pf3, Aid::pf7, Aid::pf8, Aid::pf10, Aid::pf12, Aid::enter});
    task.read("RESDEFS", "K", record);
    task.write("RESDEFS", "K", record);
    task.readItem("NOTES", 1, item);
  });

  // Seven keys need two HANDLE calls. The first takes five pairs and says that more follow; the
  // second takes the other two keys and, in its third slot, the pair for any key.
  ASSERT_EQ(monitor.functions(), (std::vector<std::uint16_t>{kProgramStart, 1103, 1103, 1040, 1041, 1121, kReturn}));
  const Call& five = monitor.calls[1];
  const Call& three = monitor.calls[2];
  EXPECT_EQ(five.options, Descriptor("      1         "));
  EXPECT_EQ(five.count, (std::array<Byte, 2>{0, 5}));
  EXPECT_EQ(five.continuation, Continuation::more);
  EXPECT_EQ(three.count, (std::array<Byte, 2>{0, 3}));
  EXPECT_EQ(three.continuation, Continuation::last);
  EXPECT_EQ(HandlePair::in(Far<>(three.slots[2])).number, kAnyKeyHandleNumber);

  EXPECT_EQ(monitor.calls[5].options, Descriptor("ILI   TI Q      "));
  EXPECT_EQ(monitor.calls[5].count, (std::array<Byte, 2>{1, 0}));
  EXPECT_EQ(lengths, (std::vector<std::array<Byte, 2>>{{0x06, 0x15}, {0x15, 0x06}, {0x00, 0x0A}}));
}

TEST(CommandCall, LabelOneAbendsAndLabelZeroGoesOn) {
  StandIn monitor;
  // The first answer reports a condition with label 0, which deleteQueue hands back to its caller.
  // The second sets label 1, and that call must not return: the body stops there and an abend is
  // recorded where the return would be.
  monitor.answer(1122, {[](WJXEIBLK& block) {
                          block.eibResp = Condition::qIdErr;
                          return 0;
                        },
                        [](WJXEIBLK& block) {
                          block.label = 1;
                          return 0;
                        }});
  bool reachedTheEnd = false;
  monitor.run([&](Task& task) {
    EXPECT_EQ(task.deleteQueue("NOTES"), Condition::qIdErr);
    task.deleteQueue("NOTES");
    reachedTheEnd = true;
  });
  EXPECT_FALSE(reachedTheEnd);
  EXPECT_EQ(monitor.functions(), (std::vector<std::uint16_t>{kProgramStart, 1122, 1122, kAbend}));
  EXPECT_EQ(monitor.calls.back().options, Descriptor("      X         "));
}

// The program that a LINK runs in the caller's task: counts its runs and the COMMAREAs it was given.
std::vector<void*> linkedRuns;
std::int32_t linkedProgram(WJXEIBLK* block, void* commarea) {
  linkedRuns.push_back(commarea);
  // Leaves the block as a program does that ended with a RETURN; 1110 is the same code as kReturn.
  block->function = 1110;
  return 0;
}

TEST(CommandCall, ALinkRunsAgainWhileTheMonitorAsksAndNotAtAllWhenItRanTheProgramItself) {
  StandIn monitor;
  const Loan program(&linkedProgram);
  std::array<Byte, 8> commarea{};
  std::array<Byte, 8> second{};
  const Loan secondLoan(bytesOf(second));
  std::vector<std::uint32_t> passed;

  // p0 points to the place where the monitor puts the entry of the program to run, and p1 carries
  // the COMMAREA address, noted here for each round.
  const auto handOut = [&](WJXEIBLK& block) {
    *block.p0.as<FarCode<ProgramEntry>>().get() = program.entry<ProgramEntry>();
    passed.push_back(block.p1.raw());
    return 0;
  };
  // Asks for another run with a different COMMAREA, by changing the function code and p0 in the
  // block.
  const auto relink = [&](WJXEIBLK& block) {
    block.function = FN_RELINK;
    block.p0 = secondLoan.address();
    return 0;
  };
  monitor.answer(kLinkCall, {handOut});
  // Two requests to run again and then none make three runs: the first with the caller's area, the
  // later ones with the second. Only after the last is the LINK itself issued, once.
  monitor.answer(kLinkDone, {relink, relink, [](WJXEIBLK&) { return 0; }});
  linkedRuns.clear();
  monitor.run([&](Task& task) { EXPECT_EQ(task.link("LINKED", commarea), Condition::normal); });

  EXPECT_EQ(monitor.functions(), (std::vector<std::uint16_t>{kProgramStart, kLinkCall, kLinkDone, kLinkCall, kLinkDone,
                                                             kLinkCall, kLinkDone, kLink, kReturn}));
  ASSERT_EQ(linkedRuns.size(), 3U);
  EXPECT_EQ(linkedRuns[0], commarea.data());
  EXPECT_EQ(linkedRuns[2], second.data());
  EXPECT_EQ(passed[1], secondLoan.address().raw());
  EXPECT_EQ(monitor.calls[2].options, Descriptor("         P  XC  "));
  EXPECT_EQ(monitor.calls[7].options, Descriptor("C     L  P  X   "));

  monitor.calls.clear();
  linkedRuns.clear();
  // With kNothingToCall in p0 there is no program to run, so the call that reports its end is left
  // out as well and the LINK follows at once.
  monitor.answer(kLinkCall, {[](WJXEIBLK& block) {
                   block.p0 = kNothingToCall;
                   return 0;
                 }});
  monitor.run([&](Task& task) { task.link("LINKED", commarea); });
  EXPECT_TRUE(linkedRuns.empty());
  EXPECT_EQ(monitor.functions(), (std::vector<std::uint16_t>{kProgramStart, kLinkCall, kLink, kReturn}));
}

}  // namespace
}  // namespace kova::test
