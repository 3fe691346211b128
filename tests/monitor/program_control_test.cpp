/*
 * Runs small programs as tasks in a hosted monitor and checks how control passes between them by
 * link, transfer, condition label and abend. A test hands HostedMonitor its extra programs by name
 * and passes run() a lambda as the task's first program. run() returns the abend code, or an empty
 * string when the task ends normally, so the outer expectations compare that string. Where a test
 * needs the label that a condition leaves in the block, it goes through raw() and handle() instead
 * of the typed Task methods.
 */
#include <gtest/gtest.h>

#include "monitor/core/definitions.h"
#include "tests/monitor/raw_command.h"
#include "tests/support/hosted/hosted_monitor.h"

namespace kova::test {
namespace {

using command::kAnyCondition;
using command::Task;

// Raises NOTFND.
Answer cancelNothing(Task& task, Descriptor options = "     R") { return raw(task, Command::cancel, options); }

TEST(Link, RunsTheProgramOnceOnTheCallersCommareaAndFollowsItsTransfers) {
  int runs = 0;
  // Both FIRST and UPPER work on the caller's bytes: "hello" becomes "xello" in FIRST and then
  // "XELLO" in UPPER, before link() returns.
  HostedMonitor monitor({{"FIRST",
                          [&](Task& task) {
                            ++runs;
                            task.commarea()[0] = 'x';
                            task.transfer("UPPER", task.commarea());
                          }},
                         {"COPIES", [](Task& task) { task.transfer("UPPER", std::string("another")); }}});
  EXPECT_EQ(monitor.run([](Task& task) {
    Name<5> text = "hello";
    EXPECT_EQ(task.link("FIRST", text), Condition::normal);
    EXPECT_EQ(text.view(), "XELLO");
    EXPECT_EQ(task.block().eibCALen, 0) << "the caller's own length comes back";

    text = "hello";
    // COPIES hands UPPER a string of its own, so the upper-casing does not reach text.
    task.link("COPIES", text);
    EXPECT_EQ(text.view(), "hello");

    task.block().name = "UPPER";
    task.block().length = text.size();
    EXPECT_EQ(raw(task, Command::link, "C     L  P", {bytesOf(text)}), kDone) << "without the protocol";
    EXPECT_EQ(text.view(), "HELLO");
  }),
            "");
  EXPECT_EQ(runs, 1);
}

TEST(Link, FindsOnlyProgramsThatAreDefinedLocalAndLoadable) {
  // Each name in the loop below fails for its own reason: NOWHERE has no definition, MISSING has
  // one but cannot be loaded, ../x is a path, UPPER is defined as remote and PAUSE as a mapset.
  define("program GENERAL\nprogram MISSING\nprogram ../x\nprogram UPPER remoteSystem=AWAY\nprogram PAUSE type=mapset");
  HostedMonitor monitor;
  EXPECT_EQ(monitor.run([](Task& task) {
    Name<7> text{};
    task.link("GENERAL", text);
    EXPECT_EQ(text.view(), "general");
    for (const char* name : {"NOWHERE", "MISSING", "../x", "UPPER", "PAUSE"}) {
      EXPECT_EQ(task.link(Name<8>(name), {}, Condition::pgmIdErr), Condition::pgmIdErr) << name;
      // These two look at the block as the link left it, so they must come before the transfer,
      // which is a command of its own.
      EXPECT_EQ(task.block().eibFn, 0x0E02);
      EXPECT_EQ(task.block().eibRCode[0], 0x01);
      EXPECT_EQ(task.transfer(Name<8>(name), {}, kAnyCondition), Condition::pgmIdErr) << name;
    }
  }),
            "");

  // Every poll runs a whole task, which ends with an abend code until the new local definition
  // replaces the remote one.
  define("program UPPER");
  EXPECT_TRUE(waitUntil([&] { return monitor.run([](Task& task) { task.link("UPPER"); }).empty(); }))
      << "a change made by another process is seen without a restart";
}

TEST(Handle, LabelsBelongToALinkLevel) {
  // Setting 9 after the check makes a leak visible: if LINKED's label survived the transfer, NEXT
  // would see 9 instead of the default.
  const auto expectNoLabel = [](Task& task) {
    EXPECT_EQ(cancelNothing(task), (Answer{Condition::notFnd, kDefaultLabel}));
    handle(task, Condition::notFnd, 9);
  };
  HostedMonitor monitor({{"LINKED",
                          [&](Task& task) {
                            expectNoLabel(task);
                            task.transfer("NEXT");
                          }},
                         {"NEXT", expectNoLabel}});
  EXPECT_EQ(monitor.run([](Task& task) {
    handle(task, Condition::notFnd, 5);
    task.link("LINKED");
    // The label 5 of this level is back, although both programs below it set 9 for the same
    // condition.
    EXPECT_EQ(cancelNothing(task).label, 5);
  }),
            "");
}

TEST(Handle, AConditionTakesItsOwnLabelThenErrorsThenTheDefault) {
  HostedMonitor monitor;
  EXPECT_EQ(monitor.run([](Task& task) {
    // The N option reports the condition but gives label 0, so no handling takes place.
    EXPECT_EQ(cancelNothing(task, "     R         N"), (Answer{Condition::notFnd, 0}));
    EXPECT_EQ(cancelNothing(task).label, kDefaultLabel);
    EXPECT_EQ(task.assign<Name<4>>(AssignItem::abCode), "AEIM") << "and the task goes on";
    handle(task, Condition::error, 7);
    EXPECT_EQ(cancelNothing(task).label, 7);
    // A label of 0 for NOTFND itself wins over the 7 for ERROR, so the condition is ignored.
    handle(task, Condition::notFnd, 0);
    EXPECT_EQ(cancelNothing(task), (Answer{Condition::notFnd, 0}));

    // Push hides both labels and pop brings them back. The second pop has nothing left to restore
    // and raises INVREQ, which has no label of its own and so takes ERROR's 7.
    EXPECT_EQ(raw(task, Command::push, "        H"), kDone);
    EXPECT_EQ(cancelNothing(task).label, kDefaultLabel);
    EXPECT_EQ(raw(task, Command::pop, "        H"), kDone);
    EXPECT_EQ(cancelNothing(task).label, 0);
    EXPECT_EQ(raw(task, Command::pop, "        H"), (Answer{Condition::invReq, 7}));
  }),
            "");
}

TEST(Abend, EndsTheTaskAloneWithItsCode) {
  define("program GENERAL");
  HostedMonitor monitor(
      {{"FAILS", [](Task& task) { task.abend("ABCD"); }}, {"ITSELF", [](Task& task) { task.link("ITSELF"); }}});
  // An unhandled condition, endless linking and a fault each end the task with a code. GENERAL
  // faults here because it gets no commarea. kAnyCondition does not help askTime, since a bad
  // address is a fault and not a condition.
  const std::pair<Program, std::string> cases[] = {
      {[](Task& task) { task.link("FAILS"); }, "ABCD"},
      {[](Task& task) { task.link("NOWHERE"); }, "AEI0"},
      {[](Task& task) { task.link("ITSELF"); }, "APCO"},
      {[](Task& task) { task.link("GENERAL"); }, "ASRA"},
      {[](Task&) { throw 1; }, "ASRA"},
      {[](Task& task) { task.issue(Command::load, "         P"); }, "AEIP"},
      {[](Task& task) { task.issue(Command::askTime, "A", {Far<>(0x7FF70000)}, kAnyCondition); }, "ASRA"},
      {[](Task& task) { task.assign<Name<7>>(AssignItem::applId); }, "ASRA"},
  };
  for (const auto& [program, code] : cases) {
    EXPECT_EQ(monitor.run([&program = program](Task& task) {
      program(task);
      ADD_FAILURE() << "the program went on";
    }),
              code);
  }
  // The same monitor has just been through eight abends and must still run a normal task.
  EXPECT_EQ(monitor.run([](Task& task) { task.link("UPPER"); }), "");
}

TEST(Abend, GoesToTheNearestExitUnlessItCancelsThem) {
  define("program GENERAL");
  Name<4> seenByExit{};
  HostedMonitor monitor({{"MIDDLE", [](Task& task) { task.link("GENERAL"); }},
                         {"EXIT", [&](Task& task) { seenByExit = task.assign<Name<4>>(AssignItem::abCode); }}});
  EXPECT_EQ(monitor.run([](Task& task) {
    // The fault happens two levels down, in GENERAL under MIDDLE. Neither has an exit, so control
    // comes back to the one set here.
    EXPECT_FALSE(task.survives([&] { task.link("MIDDLE"); }));
    EXPECT_EQ(task.assign<Name<4>>(AssignItem::abCode), "ASRA");
    EXPECT_FALSE(task.survives([&] { task.cancel("NONE", "NONE"); }));
    EXPECT_EQ(task.assign<Name<4>>(AssignItem::abCode), "AEIM");
    EXPECT_TRUE(task.survives([&] { task.link("UPPER"); }));
  }),
            "");

  // EXIT returns normally after the abend, so the task ends without a code even though OWN1 was
  // raised.
  EXPECT_EQ(monitor.run([](Task& task) {
    task.block().name = "EXIT";
    task.issue(Command::handle, "      A  P");
    task.abend("OWN1");
  }),
            "");
  EXPECT_EQ(seenByExit, "OWN1");

  // With the cancelling option the exit of survives() is passed over. raw() still comes back with
  // kDone, and the task ends with GONE once it calls end().
  EXPECT_EQ(monitor.run([](Task& task) {
    task.survives([&] {
      task.block().secondId() = "GONE";
      EXPECT_EQ(raw(task, Command::abend, "C     A"), kDone);
      task.end();
    });
  }),
            "GONE");
}

}  // namespace
}  // namespace kova::test
