/*
 * Starts transactions in the background and checks when they run and what they find out about
 * themselves. Tasks of the Started fixture add a line to notes_ under mutex_, as they run beside
 * the test. The tests read the lines through notesOnceThereAre(), which waits for the wanted
 * number and then for an idle dispatcher, so that a surplus task shows up too. The test of class
 * limits counts tasks through the dispatcher instead.
 */
#include <gmock/gmock.h>

#include <semaphore>

#include "client/extapi16/call_entries.h"
#include "monitor/core/dispatcher.h"
#include "platform/process/clock.h"
#include "tests/monitor/raw_command.h"
#include "tests/support/hosted/hosted_monitor.h"

namespace kova::test {
namespace {

using namespace std::chrono_literals;
using command::kAnyCondition;
using command::Task;
using testing::ElementsAre;

// Notes the start code and the data of every task of transaction NOTE.
class Started : public testing::Test {
 protected:
  // Runs in the initialiser of monitor_, so NOTE is defined before the monitor is built.
  static std::map<std::string, Program> programs(Started& test) {
    define("transaction NOTE program=NOTES");
    return {{"NOTES", [&test](Task& task) { test.note(task); }}};
  }

  void note(Task& task) {
    Name<8> data = "";
    // A task started without data gets ENDDATA here already and keeps data blank. The second
    // retrieve must find nothing in either case.
    task.retrieve(data, false, Condition::endData);
    EXPECT_EQ(task.retrieve(data, false, kAnyCondition), Condition::endData);
    const std::lock_guard lock(mutex_);
    // Gives "SD late" for a start with data, "S " for one without, and "S ALICE" when a user is
    // signed on.
    notes_.push_back(std::string(task.assign<Name<2>>(AssignItem::startCode).text()) + ' ' + std::string(data.text()) +
                     std::string(task.assign<Name<8>>(AssignItem::userId).text()));
  }

  std::vector<std::string> notesOnceThereAre(std::size_t count) {
    // The temporary lock lives until the end of the full expression, so the size is read under it.
    EXPECT_TRUE(waitUntil([&] { return std::lock_guard(mutex_), notes_.size() >= count; }));
    EXPECT_TRUE(monitor_.core().dispatcher().waitUntilIdle(kPatience));
    // The dispatcher is idle by now, so no task of the monitor is adding a line while the copy is
    // made.
    return notes_;
  }

  std::mutex mutex_;
  std::vector<std::string> notes_;
  // Stays the last member: it is built after the mutex and the notes, and destroyed before them,
  // while its tasks may still use both.
  HostedMonitor monitor_{programs(*this)};
};

TEST_F(Started, AtTheirTimeUnlessCancelled) {
  os::Milliseconds began{};
  EXPECT_EQ(monitor_.run([&](Task& task) {
    began = os::uptime();
    // Intervals are read as hhmmss, so 20000 is two hours and 10000 is one. 61 is refused below
    // because it means 61 seconds.
    task.start("NOTE", {.data = asBytes("late"), .interval = Packed<4>(20000)});
    task.start("NOTE", {.data = asBytes("never"), .interval = Packed<4>(10000)});
    // Has to be read before the next command, as that start would put its own request id in the
    // block.
    const Name<8> generated = task.block().eibReqId;
    task.start("NOTE");
    task.cancel("NOTE", generated);
    EXPECT_EQ(task.cancel("NOTE", generated, kAnyCondition), Condition::notFnd);

    EXPECT_EQ(task.start("NONE", {}, kAnyCondition), Condition::transIdErr);
    EXPECT_EQ(task.start("NOTE", {.terminal = "NONE"}, kAnyCondition), Condition::termIdErr);
    EXPECT_EQ(task.start("NOTE", {.interval = Packed<4>(61)}, kAnyCondition), Condition::invReq);
  }),
            "");
  EXPECT_THAT(notesOnceThereAre(1), ElementsAre("S "));
  // At this speed the two hours take about 0.14 seconds (7200 / 50000).
  os::setClockSpeed(50'000);
  EXPECT_THAT(notesOnceThereAre(2), ElementsAre("S ", "SD late"));
  EXPECT_GE(os::uptime() - began, 2h);
  os::setClockSpeed(1);
}

TEST_F(Started, WithProtectOnlyWhenTheirUnitOfWorkCommits) {
  EXPECT_EQ(monitor_.run([](Task& task) {
    const auto startProtected = [&](Name<4> data) {
      task.block().firstId() = "NOTE";
      task.block().length = data.size();
      task.issue(Command::start, "F1      PT", {bytesOf(data)});
    };
    // The roll back drops "undo", the sync point lets "kept" go, and the abend drops "lost".
    startProtected("undo");
    task.rollBack();
    startProtected("kept");
    task.syncPoint();
    startProtected("lost");
    task.abend("OOPS");
  }),
            "OOPS");
  EXPECT_THAT(notesOnceThereAre(1), ElementsAre("SD kept"));
}

TEST_F(Started, FromOutsideOnlyWithTheRightPassword) {
  defineUser("ALICE", "SECRET");
  const auto initiate = [](Name<4> tranId, Name<8> password) {
    EtiRequest request{tranId, "", "ALICE", password, "", "NONF"};
    return _QRNETI(&request);
  };
  EXPECT_EQ(initiate("NONE", "SECRET"), 7818);
  EXPECT_EQ(initiate("NOTE", "WRONG"), 7820);
  EXPECT_EQ(initiate("NOTE", "SECRET"), 0);
  EXPECT_THAT(notesOnceThereAre(1), ElementsAre("S ALICE"));
}

TEST(TransactionClass, AdmitsUpToItsLimitAndLosesNoPlaceToACancelledTask) {
  define("system SET sysName=KOVA sysId=KOVA classLimit3=2\ntransaction SLOW program=HOLDS taskClass=3");
  std::atomic<int> entered = 0;
  std::counting_semaphore<> mayEnd(0);
  HostedMonitor monitor({{"HOLDS", [&](Task&) {
                            ++entered;
                            mayEnd.acquire();
                          }}});
  monitor::Dispatcher& dispatcher = monitor.core().dispatcher();
  // Counts the tasks, waiting ones included, and starts as many as are missing.
  const auto startUntilThereAre = [&](int wanted) {
    int count = 0;
    const auto recount = [&] {
      count = 0;
      dispatcher.visit([&](monitor::Task&) { ++count; });
      return count;
    };
    for (int more = wanted - recount(); more > 0; --more) dispatcher.start({.tranId = "SLOW"});
    EXPECT_TRUE(waitUntil([&] { return recount() == wanted; }));
  };

  startUntilThereAre(2);
  ASSERT_TRUE(waitUntil([&] { return entered == 2; }));
  startUntilThereAre(4);
  // All four are cancelled, but two are inside the class and stay there until the semaphore lets
  // them go.
  dispatcher.visit([](monitor::Task& task) { task.cancel(); });
  EXPECT_EQ(entered, 2);
  mayEnd.release(2);
  ASSERT_TRUE(dispatcher.waitUntilIdle(kPatience));

  startUntilThereAre(5);
  // Two of the five new tasks enter at once, which makes 4, and each release lets one more in, up
  // to 7. A place lost to a cancelled task would leave the count at 3.
  for (const int expected : {4, 5, 6, 7}) {
    ASSERT_TRUE(waitUntil([&] { return entered >= expected; }));
    EXPECT_EQ(entered, expected);
    mayEnd.release();
  }
  mayEnd.release();
}

}  // namespace
}  // namespace kova::test
