// Whole flows through a real monitor with tracing on: which trace points they pass, in what order, with what data.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "client/extapi16/call_entries.h"
#include "common/system_control.h"
#include "common/trace_access.h"
#include "kova/state.h"
#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"
#include "tests/support/wait.h"

namespace kova::test {
namespace {

// The client modules learn of the change from the monitor, a moment later.
void traceEverything(ControlFlag on) {
  QrnSysCtlRequest request{.request = ControlRequest::trace, .traceOn = on};
  request.classes.fill(on);
  ASSERT_EQ(_QRNPDPSI(&request), 0);
  ASSERT_TRUE(waitUntil([&] { return (_QrnGetTraceState() != 0) == (on == ControlFlag::yes); }));
}

std::vector<QrnTraceRecord> traced() {
  const Result<TraceAttachment> trace = TraceAttachment::attach("TEST");
  return trace ? traceEntries(trace->taskArea().traceTable) : std::vector<QrnTraceRecord>{};
}

void callUpper() { EXPECT_EQ(call("UPPER", "abc").commarea, "ABC"); }

void writeQueueWithCeci() {
  Terminal terminal;
  terminal.run("CECI WRITEQ TS QUEUE(NOTES) FROM('HELLO')");
  terminal.press(Aid::enter).press(Aid::pf3);
}

void switchTheDebuggerOnAndOff() {
  Terminal terminal;
  terminal.run("CEDF");
  terminal.run("CEDF ,OFF");
}

// A point that the flow must pass, after the one before it; and the data that matters there.
struct Point {
  TraceId id;
  std::optional<TraceWord> data1 = std::nullopt;
  std::optional<TraceWord> data2 = std::nullopt;

  [[nodiscard]] bool isIn(const QrnTraceRecord& entry) const {
    const auto matches = [](std::optional<TraceWord> wanted, TraceWord data) {
      return !wanted || wanted->number() == data.number();
    };
    return entry.traceId == id && matches(data1, entry.data1) && matches(data2, entry.data2);
  }
};

struct Flow {
  const char* name;
  std::function<void()> run;
  std::vector<Point> points;
  Name<4> transaction;  // whose entries between its start and its end must carry its number
};

const Flow kFlows[] = {
    {"an external call",
     callUpper,
     {{"91N01"}, {"00T01", Name<4>("CSPM")}, {"00C01"}, {"00C02", 0}, {"91N02", 0}},  // the task may end on either side
                                                                                      // of the answer
     "CSPM"},
    {"a terminal transaction that waits for its terminal",
     writeQueueWithCeci,
     {{"00T01", Name<4>("CECI")},
      {"35EDT", 0x20261226, 0x12000000},  // the first entry of the terminal client in the process
      {"35E01", '5', 'B'},                // erase and write, with its control character
      {"35E04"},
      {"35E05", 0},
      {"35E03", 0},
      {"35E01", '6'},  // then a read
      {"35E06", '6'},
      {"35E07", 0},
      {"35E03", 0},
      {"00T02", Name<4>("CECI"), Name<4>::blank()}},
     "CECI"},
    {"switching the debugger on",
     switchTheDebuggerOnAndOff,
     {{"00T01", Name<4>("CEDF")}, {"99V02", std::nullopt, 0}, {"00T02", Name<4>("CEDF")}},
     "CEDF"},
};

class Traces : public testing::Test {
 protected:
  Traces() { define("system SET sysName=KOVA sysId=KOVA traceSlots=2048"); }
  MonitorProcess monitor;
};

using Entries = std::vector<QrnTraceRecord>;

// Where each point of the flow is, in order; fewer when one is missing.
std::vector<Entries::const_iterator> pointsIn(const Flow& flow, const Entries& entries) {
  std::vector<Entries::const_iterator> found;
  auto next = entries.begin();
  for (const Point& point : flow.points) {
    next = std::ranges::find_if(next, entries.end(), [&](const QrnTraceRecord& entry) { return point.isIn(entry); });
    if (next == entries.end()) break;
    found.push_back(next++);
  }
  return found;
}

// The start and the end of the flow's task, or the end of the entries for what is missing.
std::pair<Entries::const_iterator, Entries::const_iterator> taskIn(const Flow& flow, const Entries& entries) {
  const auto isTaskPoint = [&](TraceId id) {
    return [&, id](const QrnTraceRecord& entry) {
      return entry.traceId == id && entry.data1.characters() == flow.transaction;
    };
  };
  const auto begins = std::ranges::find_if(entries, isTaskPoint("00T01"));
  return {begins, std::ranges::find_if(begins, entries.end(), isTaskPoint("00T02"))};
}

std::string shown(const Entries& entries) {
  std::string text;
  for (const QrnTraceRecord& entry : entries) {
    text += std::string(entry.traceId.view()) + ' ' + std::to_string(entry.data1.number()) + ' ' +
            std::to_string(entry.data2.number()) + '\n';
  }
  return text;
}

TEST_F(Traces, EachFlowPassesItsPointsInOrderWithTheirData) {
  traceEverything(ControlFlag::yes);
  for (const Flow& flow : kFlows) {
    SCOPED_TRACE(flow.name);
    const std::size_t before = traced().size();
    flow.run();
    // A task's last points may follow what ended the flow for its caller: the answer, the last screen.
    Entries entries;
    (void)waitUntil([&] {
      entries = traced();
      entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(before));
      return pointsIn(flow, entries).size() == flow.points.size() && taskIn(flow, entries).second != entries.end();
    });

    const std::vector<Entries::const_iterator> found = pointsIn(flow, entries);
    ASSERT_EQ(found.size(), flow.points.size())
        << flow.points[found.size()].id.view() << " is missing, out of order or has other data in\n"
        << shown(entries);
    const auto [begins, ends] = taskIn(flow, entries);
    ASSERT_NE(ends, entries.end());
    EXPECT_NE(begins->taskNumber.value(), 0);
    // The caller writes meanwhile, outside the task; and so may other tasks.
    for (const Entries::const_iterator& entry : found) {
      EXPECT_EQ(entry->flag, TraceFlag::stored);
      if (entry < begins || entry > ends || entry->taskValue == Name<4>("ECI-")) continue;
      EXPECT_EQ(entry->taskNumber.value(), begins->taskNumber.value()) << entry->traceId.view();
    }
  }
}

TEST_F(Traces, TheTransactionFilterPassesOnlyItsTasksAndCallersOutsideAny) {
  QrnSysCtlRequest request{.request = ControlRequest::trace, .traceOn = ControlFlag::yes, .tranFilter = "CEC?"};
  request.classes.fill(ControlFlag::yes);
  ASSERT_EQ(_QRNPDPSI(&request), 0);
  ASSERT_TRUE(waitUntil([] { return _QrnGetTraceState() != 0; }));
  callUpper();
  writeQueueWithCeci();

  std::set<std::string> seen;
  for (const QrnTraceRecord& entry : traced()) {
    if (entry.traceId == TraceId("00T01")) seen.insert(std::string(entry.data1.characters().view()));
    if (entry.traceId == TraceId("91N02")) seen.insert("the caller's end");
  }
  EXPECT_THAT(seen, testing::ElementsAre("CECI", "the caller's end"));
}

TEST_F(Traces, NothingIsWrittenWhileNoClassIsTraced) {
  traceEverything(ControlFlag::yes);
  traceEverything(ControlFlag::no);
  for (const Flow& flow : kFlows) flow.run();
  EXPECT_EQ(shown(traced()), "");
}

// The scheduler's thread starts with the monitor, long before anyone switches tracing on.
TEST(Scheduler, IdentifiesItselfBeforeItsFirstEntryThoughTracingBeganLater) {
  define(
      "system SET sysName=KOVA sysId=KOVA traceSlots=2048 classLimit3=1\n"
      "transaction SOLO program=UPPER taskClass=3");
  const MonitorProcess monitor;
  traceEverything(ControlFlag::yes);
  for (int round = 0; round < 2; ++round) EXPECT_EQ(call("UPPER", "abc", "SOLO").commarea, "ABC");

  Entries scheduler;
  const auto isReleased = [](const QrnTraceRecord& entry) { return entry.traceId == TraceId("39S05"); };
  (void)waitUntil([&] {
    scheduler.clear();
    std::ranges::copy_if(traced(), std::back_inserter(scheduler),
                         [](const QrnTraceRecord& entry) { return entry.traceId.view().starts_with("39S"); });
    return std::ranges::count_if(scheduler, isReleased) == 2;
  });
  ASSERT_EQ(std::ranges::count_if(scheduler, isReleased), 2) << shown(scheduler);
  EXPECT_TRUE((Point{"39SDT", 0x20261226, 0x12000000}.isIn(scheduler.front()))) << shown(scheduler);
  EXPECT_EQ(std::ranges::count(scheduler, TraceId("39SDT"), &QrnTraceRecord::traceId), 1);
}

}  // namespace
}  // namespace kova::test
