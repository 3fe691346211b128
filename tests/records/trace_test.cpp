/*
 * Follows trace entries from the calls that make them to the shared table that holds them.
 * TracedSystem plays the monitor: it owns the table and the global area, and points a task area at
 * both. A Tracer reads the class mask, filters and mode through that task area before it stores
 * anything. Later tests add threads and forked processes to check waiting, changes of settings
 * during tracing, and the death of the monitor.
 */
#include "common/trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "client/extapi16/call_entries.h"
#include "client/thunkaid/call_trace.h"
#include "common/command_block.h"
#include "common/global_area.h"
#include "common/system_control.h"
#include "common/system_names.h"
#include "common/trace_access.h"
#include "platform/process/thread.h"
#include "tests/support/child.h"

namespace kova {
namespace {

using namespace trace_class;

// What a monitor sets up for tracing, and one task of it.
struct TracedSystem {
  explicit TracedSystem(std::size_t slots = 100)
      : owner(*TraceOwner::create(slots)),
        globalBlock(*os::SharedBlock::create(kGlobalAreaName, sizeof(QrnGlobalArea))) {
    // Every class starts enabled, so a test that wants entries dropped must narrow the mask or the
    // filters itself.
    global().traceClassMask = kAll;
    taskArea.global = globalBlock.address<QrnGlobalArea>();
    taskArea.traceTable = owner.address();
    taskArea.taskValue = "MON1";
  }

  QrnGlobalArea& global() const { return *globalBlock.as<QrnGlobalArea>(); }
  std::vector<QrnTraceRecord> entries() const { return traceEntries(owner.address()); }

  // Joins the trace IDs with spaces, oldest first, so that a test can compare content and order in
  // one string.
  std::string ids() const {
    std::string text;
    for (const QrnTraceRecord& entry : entries()) text.append(text.empty() ? "" : " ").append(entry.traceId.text());
    return text;
  }

  // Until this is called the task area has no current task, and the terminal and transaction
  // filters do not apply.
  void enterTask(Name<4> termId, Name<4> tranId) {
    task.eibTrmId = termId;
    task.eibTrnId = tranId;
    task.eibTaskN = Packed<4>(42);
    taskArea.currentTask = taskLoan.address<WJXEIBLK>();
  }

  TraceOwner owner;
  os::SharedBlock globalBlock;
  QrnTaskArea taskArea{};
  // Must stay above taskLoan: members are initialised in order of declaration, and the loan is
  // made from these bytes.
  WJXEIBLK task{};
  Loan taskLoan{bytesOf(task)};
};

TEST(Trace, AnEntryCarriesItsTaskAndData) {
  TracedSystem system;
  system.enterTask("T001", "CEBR");
  Tracer(system.taskArea).point(kEntry, "16E01", Name<4>("T001"), 0x01020304);

  const std::vector<QrnTraceRecord> entries = system.entries();
  ASSERT_EQ(entries.size(), 1U);
  // The task number 42 is packed decimal, 00 00 04 2C, with the sign in the last half byte. The
  // number passed as data appears with its low byte first, 4 3 2 1, and the task value MON1 comes
  // last.
  EXPECT_EQ(asText(bytesOf(entries[0]).first(22)), std::string_view("\0\0\x04\x2C\x14"
                                                                    "16E01T001\4\3\2\1MON1",
                                                                    22));
  EXPECT_EQ(entries[0].flag, TraceFlag::stored);
}

TEST(Trace, TheMaskAndTheFiltersChooseWhatIsStored) {
  TracedSystem system;
  const Tracer trace(system.taskArea);
  // Bytes of 0xFF and of zero both match any character. T1ZZ therefore passes the first filter,
  // and CEBR passes the second by its final R, while T2AA and CECI fail.
  system.owner.table().termFilter = "T1\xFF\xFF";
  system.owner.table().tranFilter = "\0\0\0R";

  trace.point(kEntry, "NOTSK");
  system.enterTask("T1ZZ", "CEBR");
  trace.point(kEntry, "MATCH");
  system.enterTask("T1ZZ", "CECI");
  trace.point(kEntry, "TRAN");
  system.enterTask("T2AA", "CEBR");
  trace.point(kEntry, "TERM");

  system.enterTask("T1AA", "CEBR");
  system.global().traceClassMask = kFailure;
  trace.point(kEntry, "CLASS");
  QrnTraceEntry(system.taskArea, kEntry, "CLASS", 0, 0);
  trace.point(kError, "ERROR");

  // This task fails both filters and the mask is empty, yet force stores its entry. A Tracer
  // without a task area has no table to write to, so even its forced entry vanishes.
  system.enterTask("T2AA", "CECI");
  system.global().traceClassMask = 0;
  trace.force(kEntry, "FORCE");
  Tracer().force(kEntry, "NONE");
  EXPECT_EQ(system.ids(), "NOTSK MATCH ERROR FORCE");
}

TEST(Trace, TheBuildStampComesOnceAndIsPacked) {
  const TracedSystem system;
  // The stamp follows the first entry written, here a forced one, under an ID made from the same
  // prefix: 35E00 brings 35EDT. Later entries add none.
  const Tracer trace = Tracer(system.taskArea).stamped();
  system.global().traceClassMask = 0;
  trace.force(kEntry, "35E00");
  system.global().traceClassMask = kAll;
  trace.point(kEntry, "35E01");
  trace.point(kExit, "35E02");
  EXPECT_EQ(system.ids(), "35E00 35EDT 35E01 35E02");

  // Dates have the form of __DATE__ and become packed year, month and day. A blank before a
  // one-digit day counts as 0, and an unknown month gives 00.
  const std::pair<const char*, std::uint32_t> dates[] = {
      {"Dec 15 1994", 0x19941215}, {"Jan  5 1995", 0x19950105}, {"Xyz 31 2001", 0x20010031}};
  for (const auto& [date, word] : dates) {
    QrnTraceModuleEntry(system.taskArea, kEntry, "38S01", date, "18:34:17");
    EXPECT_EQ(system.entries().back().data1.number(), word);
    EXPECT_EQ(system.entries().back().data2.number(), 0x18341700U);
  }
}

TEST(Trace, AFullTableIsOverwrittenUnlessItIsBeingDrained) {
  const TracedSystem system(3);
  QrnTraceTable& table = system.owner.table();
  const Tracer trace(system.taskArea);
  // Four entries go into three slots, so D replaces A, the oldest.
  for (const TraceId id : {TraceId("A"), TraceId("B"), TraceId("C"), TraceId("D")}) trace.point(kEvent, id);
  EXPECT_EQ(system.ids(), "B C D");

  table.mode = TraceMode::draining;
  // Posted beforehand so that the writer's progress can be seen: once the event is no longer
  // posted, the writer has met the full table and reset it.
  table.eventHandle.post();
  // Needs a thread of its own, because this call does not return while the table is full and
  // draining.
  std::jthread writer([&trace] { trace.point(kEvent, "E"); });
  EXPECT_TRUE(test::waitUntil([&table] { return !table.eventHandle.isPosted(); }));
  EXPECT_EQ(system.ids(), "B C D");

  // The change of mode is enough to release the writer, with no post to the event. E then
  // overwrites B.
  table.mode = TraceMode::on;
  writer.join();
  EXPECT_EQ(system.ids(), "C D E");
}

// Trace control takes no lock, and writers test the mode, the mask and the filters without the mutex. Here both
// run in one process, so that the thread sanitizer sees each side.
TEST(Trace, TraceControlChangesTheSettingsWhileAWriterTraces) {
  TracedSystem system(4);
  system.enterTask("T1AA", "CEBR");
  std::atomic<std::uint32_t> written = 0;
  // Declared after the system and the counter, so its destructor stops and joins the thread while
  // both still exist.
  const std::jthread writer([&system, &written](const std::stop_token& stop) {
    const Tracer trace(system.taskArea);
    while (!stop.stop_requested()) trace.point(kEvent, "LOOP", written++);
  });

  const auto control = [](ControlFlag on, Name<4> termFilter) {
    QrnSysCtlRequest request{.request = ControlRequest::trace, .traceOn = on, .termFilter = termFilter};
    request.classes.fill(on);
    return _QRNPDPSI(&request);
  };
  for (int round = 0; round < 100; ++round) {
    // Each round first switches tracing off and filters out terminal T1AA, then lets it through
    // again.
    ASSERT_EQ(control(ControlFlag::no, "T2*"), 0);
    ASSERT_EQ(control(ControlFlag::yes, "T1*"), 0);
  }
  // An entry numbered above this was made after the last change, which proves that the writer
  // resumed and is not just showing old entries.
  const std::uint32_t settled = written;
  EXPECT_TRUE(test::waitUntil([&system, settled] {
    const std::vector<QrnTraceRecord> entries = system.entries();
    return !entries.empty() && entries.back().data1.number() > settled;
  })) << "the writer traces again once its terminal and classes are let through";
}

TEST(Trace, ADamagedHeaderDropsTheEntry) {
  const TracedSystem system(3);
  // Slots are numbered from 1, so 0 and 4 both fall outside a table of three. The last pair agrees
  // with itself but claims far more slots than the table really has.
  for (const auto& [count, next] : {std::pair{3, 0}, {3, 4}, {-1, 1}, {32767, 32000}}) {
    system.owner.table().slotCount = static_cast<std::int16_t>(count);
    system.owner.table().nextSlot = static_cast<std::uint16_t>(next);
    Tracer(system.taskArea).point(kEvent, "LOST");
    EXPECT_EQ(system.owner.table().nextSlot, next);
  }
}

TEST(Trace, OutsideProcessesWriteSideBySideAndLoseNothing) {
  constexpr std::uint32_t kEntriesEach = 400;
  const TracedSystem system(TraceOwner::kMaxSlots);
  // Outside processes trace only once the trace state is set, so this entry must not be stored. It
  // would upset the exact total of 1600 below.
  traceCall(kEvent, "GATED");
  _QrnPutTraceState(1);

  std::vector<test::Child> writers;
  while (writers.size() < 4) {
    writers.push_back(test::Child::fork([] {
      // Identifies the writer in each entry, and its low 16 bits must match the entry's task
      // number.
      const std::uint32_t self = os::currentProcess() * 100 + os::currentThread();
      for (std::uint32_t i = 0; i < kEntriesEach; ++i) traceCall(kEvent, "91N04", self, i);
      return 0;
    }));
  }
  for (test::Child& writer : writers) EXPECT_EQ(writer.wait(), 0);

  std::map<std::uint32_t, std::uint32_t> seen;
  for (const QrnTraceRecord& entry : system.entries()) {
    ASSERT_EQ(entry.taskValue, "ECI-");
    ASSERT_EQ(entry.taskNumber.value(), static_cast<std::uint16_t>(entry.data1.number()));
    // Each writer counts from 0, so a lost, doubled or reordered entry breaks its sequence.
    ASSERT_EQ(entry.data2.number(), seen[entry.data1.number()]++);
  }
  EXPECT_EQ(system.entries().size(), writers.size() * kEntriesEach);
}

TEST(Trace, AWriterDoesNotWaitForAKilledMonitorToDrain) {
  test::Child monitor = test::Child::fork([] {
    const TracedSystem system(1);
    // One slot, filled while draining, leaves the table full for the next writer. The sleep keeps
    // the monitor alive until it is killed.
    system.owner.table().mode = TraceMode::draining;
    Tracer(system.taskArea).point(kEvent, "FULL");
    test::say("full");
    os::sleep(test::kPatience);
    return 0;
  });
  ASSERT_TRUE(monitor.waitForOutput("full"));
  const Result<TraceAttachment> attachment = TraceAttachment::attach("OUT-");
  ASSERT_TRUE(attachment);

  // The kill leaves the mode at draining with nobody to empty the table. The writer must notice
  // the owner's death and return, and FULL remaining in the slot shows that LATE was dropped.
  monitor.kill();
  attachment->tracer().point(kEvent, "LATE");
  EXPECT_EQ(traceSlots(attachment->taskArea().traceTable)[0].traceId, "FULL");
  EXPECT_TRUE(TraceOwner::create(10)) << "the next monitor takes the table over";
}

}  // namespace
}  // namespace kova
