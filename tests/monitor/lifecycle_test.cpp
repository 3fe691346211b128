/*
 * Checks how a monitor is set up, started and stopped, and what it leaves in its logs. Commands
 * and monitors that have to be killed, signalled or waited for run as separate processes, while a
 * monitor hosted in the test's process gives access to its tasks and its core. Control requests go
 * through _QRNPDPSI from the test itself, so a monitor must be running before one is made. Most
 * effects come some time after the request, which is why the tests wait for a log line or a state
 * before they go on.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

#include "client/extapi16/call_entries.h"
#include "common/log_element.h"
#include "common/trace_access.h"
#include "monitor/core/dispatcher.h"
#include "tests/support/hosted/hosted_monitor.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using command::Task;
using testing::HasSubstr;

void expectRefusal(const std::vector<std::string>& arguments, std::string_view advice,
                   const ChildOptions& options = {}) {
  Child kova = spawnKova(arguments, options);
  EXPECT_GT(kova.wait(), 0) << advice;
  EXPECT_THAT(kova.errors(), HasSubstr(advice));
}

TEST(Init, FillsAWorkDirectoryOnceOrNotAtAll) {
  expectRefusal({"start"}, "kova init");
  expectRefusal({"init", "--name", "MUCHTOOLONG"}, "1 to 8");
  expectRefusal({"init", "--user", "ADMIN"}, "--password-stdin");
  expectRefusal({"init", "--user", "ADMIN", "--password-stdin"}, "no password");
  expectRefusal({"init", "--user", "ADMIN", "--password-stdin"}, "1 to 8", {.input = "MUCHTOOLONG\n"});
  // None of the refused attempts may leave a part of the work directory behind, or the proper init
  // below would be refused in turn.
  EXPECT_FALSE(std::filesystem::exists(workPath("DATA")));

  ASSERT_EQ(spawnKova({"init", "--user", "ADMIN", "--password-stdin"}, {.input = "SECRET\n"}).wait(), 0);
  expectRefusal({"init"}, "nothing was changed");
  HostedMonitor monitor;
  EXPECT_EQ(monitor.run([](Task& task) { task.signOn("ADMIN", "SECRET"); }), "");
}

TEST(Start, RefusesASecondMonitorButNotTheSuccessorOfAKilledOne) {
  MonitorProcess first;
  expectRefusal({"start"}, "already running");
  // Kept until the test ends, so the successor has to start while a client is still attached to
  // the trace of the killed monitor.
  const Result<TraceAttachment> clientsHold = TraceAttachment::attach("TEST");
  ASSERT_TRUE(clientsHold);

  first.kill();
  expectRefusal({"stop"}, "no monitor is running");
  MonitorProcess second;
  EXPECT_EQ(spawnKova({"stop"}).wait(), 0);
  EXPECT_EQ(second.process().wait(), 0);

  MonitorProcess third;
  third.process().signal(SIGINT);
  EXPECT_EQ(third.process().wait(), 0);
  EXPECT_THAT(third.log(), HasSubstr("has stopped"));
}

TEST(Start, InTheTestsProcessThrowsWhatStoppedItAndLeavesTheMachineFree) {
  struct Failing : monitor::Component {
    explicit Failing(monitor::Monitor& /*monitor*/) {}
    void start() override { throw std::runtime_error("the port is taken"); }
  };
  initWorkDirectory();
  EXPECT_THAT([] { monitor::InProcessMonitor failing([](monitor::Monitor& monitor) { monitor.add<Failing>(); }); },
              testing::ThrowsMessage<std::runtime_error>(HasSubstr("the port is taken")));
  // Starts in the same process right after the failure, which works only if the failed start gave
  // back all that it had taken.
  HostedMonitor monitor;
  EXPECT_EQ(monitor.run([](Task& /*task*/) {}), "");
}

TEST(Shutdown, WaitsForRunningTasksUntilItIsMadeImmediate) {
  HostedMonitor monitor;
  std::promise<void> asked;
  auto delayed = monitor.start([&](Task& task) {
    // The shutdown is asked for from within a task that goes on running, so the monitor can't
    // finish stopping until that task ends.
    task.issue(Command::performShutdown, "        S");
    asked.set_value();
    task.survives([&] { task.delay(Packed<4>(10000)); });
  });
  asked.get_future().wait();
  // The request returns before the stop is under way, so a task started without this wait might
  // still be accepted.
  ASSERT_TRUE(waitUntil([&] { return monitor.core().stopping().stop_requested(); }));
  EXPECT_EQ(monitor.core().dispatcher().start({.tranId = "LATE", .body = [](auto&) {}}),
            monitor::StartResult::stopping);
  EXPECT_EQ(delayed.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

  QrnSysCtlRequest request{.request = ControlRequest::shutdown, .shutdownKind = ShutdownKind::immediate};
  EXPECT_EQ(_QRNPDPSI(&request), 0);
  // The delay runs inside survives(), and still the abend of an immediate shutdown ends the task.
  EXPECT_EQ(delayed.get(), "AKC3") << "no exit outlives that";
}

TEST(Log, ShowsWhatModulesQueueWithoutControlBytes) {
  Child host = Child::fork([] {
    HostedMonitor monitor;
    monitor.run([](Task& task) { writeLogLine(task.taskArea(), "QRN1771I \x1B[2J started"); });
    return 0;
  });
  EXPECT_EQ(host.wait(), 0);
  EXPECT_THAT(host.output(), HasSubstr(" QRN1771I .[2J started\n"));
}

TEST(Trace, LosesNoEntryWhileItIsDrained) {
  // With 16 slots the 500 entries go round the table more than 31 times, so an entry overwritten
  // before it was drained would show up as a gap.
  define("system SET sysName=KOVA sysId=KOVA traceSlots=16");
  MonitorProcess monitor;
  const auto control = [](ControlFlag on) {
    QrnSysCtlRequest request{.request = ControlRequest::trace, .traceOn = on, .drain = on};
    request.classes.back() = ControlFlag::yes;
    EXPECT_EQ(_QRNPDPSI(&request), 0);
  };
  control(ControlFlag::yes);
  ASSERT_TRUE(monitor.waitForLog("being drained"));

  constexpr int kEntries = 500;
  const Result<TraceAttachment> trace = TraceAttachment::attach("TEST");
  for (int number = 0; number < kEntries; ++number) trace->tracer().point(trace_class::kEvent, "TST01", number);
  control(ControlFlag::no);
  // The file is complete only once the drain has ended, so it must not be read before this line
  // appears.
  ASSERT_TRUE(monitor.waitForLog("is off"));

  std::istringstream lines(readFile(workPath("TRACE.LOG")));
  int expected = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t id = line.find("TST01 11 ");
    if (id == std::string::npos) continue;
    // The number starts 9 characters after the id, the length of the text searched for, and is
    // hexadecimal. Comparing it with a running count finds lost, doubled and misplaced entries.
    ASSERT_EQ(std::stoi(line.substr(id + 9), nullptr, 16), expected++);
  }
  // The loop can't notice entries missing at the end; the total does.
  EXPECT_EQ(expected, kEntries);
}

// A drain that is under way when the monitor stops is ended before the monitor says that it has stopped.
TEST(Trace, EndsItsDrainBeforeTheMonitorHasStopped) {
  MonitorProcess monitor;
  QrnSysCtlRequest request{.request = ControlRequest::trace, .traceOn = ControlFlag::yes, .drain = ControlFlag::yes};
  request.classes.back() = ControlFlag::yes;
  ASSERT_EQ(_QRNPDPSI(&request), 0);
  ASSERT_TRUE(monitor.waitForLog("being drained"));
  // The trace is left on, so ending the drain falls to the shutdown itself.
  EXPECT_EQ(monitor.stop(), 0);
  EXPECT_THAT(monitor.log(), testing::ContainsRegex("The trace has been drained and is off\n"
                                                    "[-0-9: ]+ System [A-Z]+ has stopped\n$"));
}

}  // namespace
}  // namespace kova::test
