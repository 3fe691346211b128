/*
 * Terminals are installed, given starts, inquired and purged, with the commands issued through
 * monitor.run() in tasks apart from the one at the terminal. waitForKey() is the program that
 * keeps a terminal busy meanwhile, and setTerminal() changes one setting and returns the
 * condition. The last test runs the monitor and a terminal's owner as processes of their own, so
 * that the owner can be killed.
 */
#include <unistd.h>

#include <atomic>

#include "common/cvda.h"
#include "tests/support/machine.h"
#include "tests/terminal_control/fixture.h"

namespace kova::test {
namespace {

// By the option's slot: purge type, -, service, acquisition, starts.
Condition setTerminal(HostedMonitor& monitor, std::string_view termId, std::size_t slot, Cvda value) {
  Condition answer{};
  monitor.run([&](Task& task) {
    // The slot, 0 to 4, picks the one option to switch on: slot 2 gives "  S   T" and slot 4 "
    // A T". The value is passed in all five operand positions, so the chosen option finds it, and
    // kAnyCondition returns a refusal as the answer instead of abending.
    Descriptor options = "      T";
    options[slot] = "P SAA"[slot];
    const Be<Cvda> operand = value;
    const ConstBytes bytes = bytesOf(operand);
    task.block().secondId() = Name<4>(termId);
    answer = task.issue(Command::setTerminal, options, {bytes, bytes, bytes, bytes, bytes}, command::kAnyCondition);
  });
  return answer;
}

// The receive holds the task, and with it the terminal, until a key is pressed; the input itself
// is dropped.
void waitForKey(Task& task) {
  task.send("Waiting");
  received(task);
}

TEST(Terminals, AreInstalledOnceAndOnlyWhenTheyCanBeAddressed) {
  // 43 x 132 makes 5676 positions, more than the 4096 that a 12-bit 3270 address can reach.
  define("terminal HUGE rows=43 columns=132");
  HostedMonitor monitor;
  Terminal first({.id = "T001"});
  EXPECT_ANY_THROW(Terminal({.id = "T001"}));
  EXPECT_ANY_THROW(Terminal({.id = "HUGE"}));
  EXPECT_ANY_THROW(Terminal({.model = "NONE"}));
  EXPECT_NE(Terminal().id(), "T001");

  // T001 must be given up before it can be installed again, hence the wait for its end.
  first.type("EXIT").pressWithoutWaiting(Aid::enter).waitUntilEnded();
  Terminal second({.id = "T001"});
  EXPECT_EQ(setTerminal(monitor, "T001", 2, Cvda::outService), Condition::normal);
  second.waitUntilEnded();
  EXPECT_ANY_THROW(Terminal({.id = "T001"}));
}

TEST(Terminals, RunAStartOnceTheyAreThereFreeAndWilling) {
  std::atomic<int> runs = 0;
  HostedMonitor monitor = monitorWith({{"WAIT", waitForKey}, {"NOTE", [&](Task& task) {
                                                                ++runs;
                                                                Name<8> note{};
                                                                task.retrieve(note);
                                                                task.send(note.text());
                                                              }}});
  const auto startNote = [&](std::string_view note, Name<4> termId = "T002") {
    return monitor.run([&](Task& task) { task.start("NOTE", {.data = note, .terminal = termId}); });
  };
  EXPECT_EQ(startNote("Lost", "NONE"), "AEIK");
  // T002 need not be installed yet: the start is kept until the terminal appears, whereas the one
  // for NONE abended.
  startNote("First");
  Terminal terminal({.id = "T002"});
  terminal.waitFor("First").waitUntilUnlocked().run("WAIT");

  startNote("Second");
  // WAIT still has the terminal, so Second is pending.
  EXPECT_EQ(runs, 1);
  terminal.press(Aid::enter).waitFor("Second").waitUntilUnlocked();

  setTerminal(monitor, "T002", 4, Cvda::noAti);
  startNote("Third");
  // The terminal comes free twice here, which would let Third in were it not for noAti.
  terminal.run("WAIT").press(Aid::enter).run("WAIT").press(Aid::enter);
  EXPECT_EQ(runs, 2);
  setTerminal(monitor, "T002", 4, Cvda::ati);
  terminal.waitFor("Third");
}

TEST(Terminals, CanBeInquiredBrowsedAndPurged) {
  HostedMonitor monitor = monitorWith({{"WAIT", waitForKey}});
  Terminal terminal({.id = "T003"});
  terminal.run("WAIT");
  monitor.run([](Task& task) {
    Name<4> transaction{};
    Name<4> termId{};
    Be<Cvda> acquisition{};
    // An option's letter stands at the index of its operand: "TT A" fills transaction, termId and
    // acquisition, " T A" leaves transaction alone.
    const auto inquire = [&](Descriptor options) {
      return task.issue(Command::inquireTerminal, options,
                        {bytesOf(transaction), bytesOf(termId), {}, bytesOf(acquisition)}, command::kAnyCondition);
    };
    task.block().name = "KOVAT003";
    EXPECT_EQ(inquire("TT A  N"), Condition::normal);
    EXPECT_EQ(std::string(termId.view()) + std::string(transaction.view()), "T003WAIT");

    std::string listed;
    // Asking for the next terminal before a browse has begun is illogic; the call with S then
    // begins one.
    EXPECT_EQ(inquire("      T     N"), Condition::illogic);
    inquire("      T     S");
    while (inquire(" T A  T     N") == Condition::normal) {
      listed += std::string(termId.view()) + (acquisition == Cvda::acquired ? "+" : "-");
    }
    EXPECT_THAT(listed, testing::HasSubstr("T001-T002-T003+T004-"));
  });
  EXPECT_EQ(setTerminal(monitor, "NONE", 0, Cvda::purge), Condition::termIdErr);
  // ati is not a purge type, so this slot refuses it.
  EXPECT_EQ(setTerminal(monitor, "T003", 0, Cvda::ati), Condition::invReq);
  EXPECT_EQ(setTerminal(monitor, "T003", 0, Cvda::purge), Condition::normal);
  terminal.waitFor("abend AKC3").waitUntilUnlocked();
  EXPECT_THAT(terminal.run("WAIT"), Shows("Waiting"));
}

TEST(Terminals, EndTheirTaskAndComeFreeWhenTheOwnerIsKilled) {
  MonitorProcess monitor;
  Child owner = Child::fork([] {
    Terminal terminal({.id = "T001"});
    terminal.run("CEBR");
    // Tells the parent that the transaction is under way. pause() then keeps the terminal in
    // scope, so the kill comes in the middle of the conversation.
    say("browsing");
    return pause();
  });
  ASSERT_TRUE(owner.waitForOutput("browsing"));
  owner.kill();
  EXPECT_TRUE(monitor.waitForLog("abended ATNI"));

  // Nor does an operator who sits at a screen hold up a normal shutdown.
  Terminal successor({.id = "T001"});
  // T001 could be installed again and runs a transaction, so the killed owner's hold on it is
  // gone.
  EXPECT_TRUE(successor.run("CEBR").inTransaction());
  EXPECT_EQ(monitor.stop(), 0);
  successor.waitUntilEnded();
}

}  // namespace
}  // namespace kova::test
