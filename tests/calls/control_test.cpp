// Trace and system control, transaction initiation, the interval-control client, the C examples, and the state
// words as a C client reads them.
#include <sys/stat.h>

#include "client/extapi16/call_entries.h"
#include "client/timereq/timereq.h"
#include "common/global_area.h"
#include "common/ice_request.h"
#include "common/system_names.h"
#include "common/trace_access.h"
#include "platform/ipc/queue.h"
#include "platform/process/process.h"
#include "tests/calls/fixture.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using testing::HasSubstr;

// The request is taken by value, so a caller can build it in place, but whatever the entry writes
// back into it is lost. A test that reads an answer field has to call _QRNPDPSI itself.
std::uint16_t control(QrnSysCtlRequest request) { return _QRNPDPSI(&request); }

// The monitor's areas with no monitor behind them, so that nothing but the entry changes them.
class Control : public testing::Test {
 protected:
  TraceOwner trace = *TraceOwner::create(16);
  os::SharedBlock globalBlock = *os::SharedBlock::create(kGlobalAreaName, sizeof(QrnGlobalArea));
  // This refers into the memory of globalBlock, so that member has to be declared first, and
  // nothing may be read through it once the block is freed.
  QrnGlobalArea& global = *globalBlock.as<QrnGlobalArea>();
};

TEST_F(Control, MovesTheTraceBetweenItsModes) {
  // The mode, the two flags, the mode after, and the result.
  for (const std::string_view row : {"AN-N0", "A-YO0", "AYNA0", "N-YN0", "NY-A0", "NYYO0", "ONYN0", "O--O0", "OYNA0",
                                     "BN-C0", "BYNB0", "BNYB6", "CNYC0", "CY-C8", "AX-A4"}) {
    // A dash leaves the flag alone, and another letter is cast unchecked. That is how the X of
    // "AX-A4" reaches the entry as a value that is no flag, which must give 4 and leave mode A.
    const auto flag = [](char letter) { return letter == '-' ? ControlFlag::leave : ControlFlag{letter}; };
    // The mode is written straight into the table, so a row does not depend on the row before it.
    // "BNYB6" starts in mode B, asks for tracing off with draining, and expects result 6 with the
    // mode still B.
    trace.table().mode = TraceMode{row[0]};
    QrnSysCtlRequest request{.request = ControlRequest::trace, .traceOn = flag(row[1]), .drain = flag(row[2])};
    EXPECT_EQ(_QRNPDPSI(&request), row[4] - '0') << row;
    EXPECT_EQ(request.traceResult, ControlResult(row[4] - '0')) << row;
    EXPECT_EQ(trace.table().mode.value(), TraceMode{row[3]}) << row;
  }
}

// Mask 0x03 has two classes on. The first class is the bit 0x20 and the last is 0x01, so setting
// the one and clearing the other gives 0x23 and then 0x22. The bit 0x02 belongs to a class that
// the request does not name and has to survive.
TEST_F(Control, SetsOnlyTheClassesAndFiltersThatAreNamed) {
  global.traceClassMask = 0x03;
  // A star turns the rest of the name into 0xFF bytes, the zeros behind it included, while a
  // question mark turns into a single one.
  QrnSysCtlRequest request{.request = ControlRequest::trace, .termFilter = "T*\0\0", .tranFilter = "A?B?"};
  request.classes.front() = ControlFlag::yes;
  request.classes.back() = ControlFlag::no;
  request.controlArea[3] = request.controlArea.back() = 'x';
  ASSERT_EQ(control(request), 0);
  // This request names no class, filter or control area. The checks come after it, so they also
  // show that it left alone what the first request had set.
  ASSERT_EQ(control({.request = ControlRequest::trace}), 0);
  EXPECT_EQ(global.traceClassMask.value(), 0x22);
  EXPECT_EQ(trace.table().termFilter.value().view(), "T\xFF\xFF\xFF");
  // The escapes are octal because a hexadecimal one would take the letter B as a further digit.
  EXPECT_EQ(trace.table().tranFilter.value().view(), "A\377B\377");
  EXPECT_EQ(trace.table().controlArea.chars.back(), 'x');
}

TEST_F(Control, OnlyEverMakesAShutdownMoreUrgent) {
  const os::SharedBlock stopBlock = *os::SharedBlock::allocate(sizeof(ControlBlock));
  // The entry reaches the stop block through this far address, and the block is separate from the
  // global area.
  global.stopBlock = stopBlock.address<ControlBlock>();
  const auto shutDown = [](ShutdownKind kind, std::uint32_t value = 0) {
    return control({.request = ControlRequest::shutdown, .shutdownKind = kind, .shutdownValue = value});
  };
  // 5000 is the highest value taken, as the later call shows. This refusal must not move the stop
  // state, or the normal shutdown that follows would be refused as well.
  EXPECT_EQ(shutDown(ShutdownKind::immediate, 5001), 4);
  EXPECT_EQ(shutDown(ShutdownKind::normal), 0);
  // Repeating the same kind is no more urgent, so it is refused. Going from normal to immediate is
  // accepted once, and the later value 1 does not replace the 5000 already stored.
  EXPECT_EQ(shutDown(ShutdownKind::normal), 4);
  EXPECT_EQ(shutDown(ShutdownKind::immediate, 5000), 0);
  EXPECT_EQ(shutDown(ShutdownKind::immediate, 1), 4);
  EXPECT_EQ(global.stopState, StopState::immediate);
  EXPECT_EQ(stopBlock.as<ControlBlock>()->immediateStopValue, 5000U);

  // From here on the reference to the global area dangles, so the remaining checks look at results
  // only.
  globalBlock.free();
  EXPECT_EQ(shutDown(ShutdownKind::normal), 2);
  // An unknown request code gives 4 even though the global area is gone, where a known one gives
  // 2.
  EXPECT_EQ(control({.request = ControlRequest{4}}), 4);
}

TEST_F(Control, ASwitchThatIsRefusedChangesNothing) {
  global.switchState = SwitchState::enabled;
  // The queue does not exist yet, which is why this is refused. The same request succeeds further
  // down, once the queue is there.
  EXPECT_EQ(control({.request = ControlRequest::switchState, .switchTo = 'D'}), 4);
  const os::Queue queue = *os::Queue::create(kGlobalQueueName);
  // The state is already enabled, so asking for it again is refused even with a queue to write to.
  EXPECT_EQ(control({.request = ControlRequest::switchState, .switchTo = 'E'}), 4);
  EXPECT_EQ(global.switchRequest, SwitchRequest::none);
  // A refusal must leave neither a request in the global area nor a message in the queue. The
  // message read at the end is therefore the one that the accepted request wrote.
  EXPECT_EQ(*queue.count(), 0U);

  EXPECT_EQ(control({.request = ControlRequest::switchState, .switchTo = 'D'}), 0);
  EXPECT_EQ(global.switchRequest, SwitchRequest::stop);
  EXPECT_EQ(queue.read(os::kNoWait)->request, 28U);
}

using Outside = CallFixture;

TEST_F(Outside, InitiationTellsWhyNothingStarted) {
  const auto initiate = [](Name<4> tranId, Name<4> kind) {
    // The fields are given by position, with the transaction first and the kind last; the four
    // between them stay empty.
    EtiRequest request{tranId, "", "", "", "", kind};
    return _QrnExternalTrans(&request);
  };
  EXPECT_EQ(initiate("SCRI", "NONE"), 7817);
  EXPECT_EQ(initiate("NOPE", "NONF"), 7818);
  EXPECT_EQ(initiate("SCRI", "PMxx"), 7819);
  EXPECT_EQ(initiate("SCRI", "NONF"), 0);
  // A result of 0 tells only that the request was accepted. Waiting for the script's event shows
  // that the transaction really ran.
  EXPECT_TRUE(scriptHasEntered());
  monitor->kill();
  EXPECT_EQ(initiate("SCRI", "NONF"), 7816);
}

TEST_F(Outside, IntervalRequestsAreCheckedAndTheKeptQueueIsRenewed) {
  QrnTaskArea taskArea{};
  // The task area lives on the test's stack, and the loan makes it reachable by far address for as
  // long as the requests need it.
  const Loan loan(bytesOf(taskArea));
  // Each call starts from a fresh request that would be valid and lets the caller spoil one point
  // of it. The task area is shared between the calls, so the queue handle kept there carries over.
  const auto ask = [&](const std::function<void(IceRequest&)>& change) {
    IceRequest request{.taskArea = loan.address<QrnTaskArea>(),
                       .transId = "SCRI",
                       .elementKind = IceElementKind::noTerminal,
                       .requestCode = IceRequestCode::add};
    change(request);
    const std::uint32_t result = _ICE_MANAGER(&request);
    EXPECT_EQ(request.result, result);
    return result;
  };
  EXPECT_EQ(ask([](IceRequest& request) { request.taskArea = nullptr; }), 900U);
  EXPECT_EQ(ask([](IceRequest& request) { request.subtype = IceSubtype{'X'}; }), 901U);
  EXPECT_EQ(ask([](IceRequest& request) { request.requestCode = IceRequestCode{'Q'}; }), 902U);
  EXPECT_EQ(ask([](IceRequest& request) { request.elementType = IceElementType{3}; }), 905U);
  EXPECT_EQ(ask([](IceRequest& request) { request.key = "KEY", request.keyQualifier = 1; }), 906U);
  EXPECT_EQ(ask([](IceRequest& request) { request.elementKind = IceElementKind{'Z'}; }), 907U);
  EXPECT_EQ(ask([](IceRequest& request) { request.elementMode = IceElementMode{'X'}; }), 908U);
  // This one has no malformed field, so the refusal concerns the transaction itself. It also
  // leaves an open queue handle in the task area, which the steps below rely on.
  EXPECT_EQ(ask([](IceRequest& request) { request.transId = "NOPE"; }), 28U);
  EXPECT_NE(taskArea.queueHandle.owner(), os::kNoProcess);

  monitor->kill();
  // The kept handle belongs to the monitor that was killed. It must not hide the loss, and once a
  // new monitor runs, the same task area has to work again without being cleared.
  EXPECT_EQ(ask([](IceRequest&) {}), codeOf(Status::queueNotFound));
  monitor.emplace();
  EXPECT_EQ(ask([](IceRequest&) {}), 0U);
  EXPECT_TRUE(scriptHasEntered());
}

// This also holds the public headers' records against the libraries' own.
TEST_F(Outside, TheExamplesWork) {
  // The exit code is checked here, and both output streams are returned together, so a caller can
  // look for a message without knowing which stream carries it.
  const auto run = [](std::vector<std::string> command, int exitCode = 0) {
    command.front() = buildPath("bin/example_" + command.front());
    Child example = Child::spawn(command);
    EXPECT_EQ(example.wait(), exitCode) << example.errors();
    return example.output() + example.errors();
  };
  run({"trace", "on"});
  EXPECT_EQ(run({"call", "UPPER", "hello"}), "HELLO\n");
  // Tracing is turned off before the table is shown, so the event looked for comes from the call
  // made in between.
  run({"trace", "off"});
  EXPECT_THAT(run({"trace", "show"}), testing::ContainsRegex("91K01 +event +516 +0\n"));
  EXPECT_THAT(run({"call", "SCRIPT", "A"}, 1), HasSubstr("abended OOPS"));
  EXPECT_THAT(run({"async_call"}), HasSubstr("Call 3 has paused for 00200 ms"));
  monitor->kill();
  EXPECT_THAT(run({"call", "UPPER", "hello"}, 1), HasSubstr("No monitor"));
}

// What a client sees that reads the state words before any call of its own, where no machine can be reached and
// on its machine as a monitor comes, traces and goes. The one that watches reads through the pointer that it
// read first.
TEST(StateWords, AreThereForAClientFromTheStart) {
  // Each call starts a new process, so what it prints is the first thing that this client reads.
  const auto readFirst = [](const std::vector<std::string>& environment = {}) {
    Child reader = Child::spawn({buildPath("test-bin/state_reader")}, {.environment = environment});
    EXPECT_EQ(reader.wait(), 0) << reader.errors();
    return reader.output();
  };
  // A machine's file that others may read is not joined.
  const std::string unreachable = os::machinePath() + "-unreachable";
  writeFile(unreachable, "");
  // The mode is set explicitly because the one a new file gets depends on the process's umask.
  ASSERT_EQ(chmod(unreachable.c_str(), 0644), 0);
  EXPECT_EQ(readFirst({"KOVA_MACHINE=" + *os::environmentValue("KOVA_MACHINE") + "-unreachable"}), "trace 0 state 0\n");

  EXPECT_EQ(readFirst(), "trace 0 state 0\n");
  Child watcher = Child::spawn({buildPath("test-bin/state_reader"), "watch"});
  // The watcher must have printed its first reading before the monitor starts, or the change from
  // state 0 to state 2 could be missed.
  ASSERT_TRUE(watcher.waitForOutput("trace 0 state 0\n"));

  MonitorProcess monitor;
  EXPECT_EQ(readFirst(), "trace 0 state 2\n");
  EXPECT_TRUE(watcher.waitForOutput("trace 0 state 2\n"));

  EXPECT_EQ(Child::spawn({buildPath("bin/example_trace"), "on"}).wait(), 0);  // all six classes
  // Six class bits together make 63, the sum of 1, 2, 4, 8, 16 and 32.
  EXPECT_TRUE(watcher.waitForOutput("trace 63 state 2\n"));
  EXPECT_EQ(readFirst(), "trace 63 state 2\n");

  EXPECT_EQ(monitor.stop(), 0);
  // The watcher ends by itself when the monitor has gone, and its last line must show both words
  // back at zero.
  EXPECT_EQ(watcher.wait(), 0);
  EXPECT_THAT(watcher.output(), testing::EndsWith("trace 0 state 0\n"));
  EXPECT_EQ(readFirst(), "trace 0 state 0\n");
}

}  // namespace
}  // namespace kova::test
