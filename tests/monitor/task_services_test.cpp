/*
 * Checks what a task can ask of its monitor: areas and system values, storage, formatted time,
 * enqueues and sign-on. Inputs go into fields of the command block before issue() or raw(), and
 * results come back through the operands, whose position gives their meaning. Each test runs
 * lambdas as tasks and compares the string from run(), which is the abend code or empty. Several
 * tests need more than one task, because they check what outlives a task and what ends with it.
 */
#include <gmock/gmock.h>

#include "common/cvda.h"
#include "common/global_area.h"
#include "tests/monitor/raw_command.h"
#include "tests/support/hosted/hosted_monitor.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using command::kAnyCondition;
using command::Task;
using testing::HasSubstr;

TEST(Environment, TellsAProgramAboutItsTaskAndSystem) {
  // Comes before the monitor is built, which takes its names from here: SYSA is expected as the
  // application id and AAAA as the system id.
  initWorkDirectory({"--name", "SYSA", "--id", "AAAA"});
  define("transaction PAY1 program=UPPER purgeable=no");
  HostedMonitor monitor({{"AREAS", [](Task& task) {
                            Far<> twa{}, cwa{}, commarea{};
                            // The empty operand keeps its slot, so that the CWA's address lands in
                            // the third.
                            task.issue(Command::address, "T C", {bytesOf(twa), {}, bytesOf(cwa)});
                            EXPECT_EQ(twa.reach().size(), task.assign<Be16>(AssignItem::twaLeng));
                            // Leaves a 1 behind, so the second run would fail here if it were
                            // given the same area uncleared.
                            EXPECT_EQ(twa.reach()[0]++, 0) << "each task has its own";
                            task.issue(Command::address, "    C", {bytesOf(commarea)});
                            // The CWA lasts as long as the monitor: the first run passes back 0
                            // and the second 1.
                            commarea.reach()[0] = cwa.reach()[0]++;
                          }}});
  for (const Byte earlierRuns : {0, 1}) {
    EXPECT_EQ(monitor.run([&](Task& task) {
      // Starts with a value that neither run expects, so a commarea that was not written shows up.
      Byte seen = 0xFF;
      task.link("AREAS", seen);
      EXPECT_EQ(seen, earlierRuns);
    }),
              "");
  }
  EXPECT_EQ(monitor.run([](Task& task) {
    EXPECT_EQ(task.globalArea().sysId, "AAAA");
    Name<8> name{};
    task.block().count = static_cast<std::uint16_t>(AssignItem::applId);
    EXPECT_EQ(raw(task, Command::assign, "", {bytesOf(name)}), kDone) << "the item in native order";
    EXPECT_EQ(name.view(), "SYSA    ");
    EXPECT_EQ(task.assign(AssignItem::scrnHt, name, kAnyCondition), Condition::invReq) << "there is no terminal";
    EXPECT_EQ(task.returnTo("PAY1", {}, kAnyCondition), Condition::invReq);

    Be<Cvda> purgeability{};
    task.block().name = "PAY1";
    task.issue(Command::inquireTransaction, "P P      T", {bytesOf(name), {}, bytesOf(purgeability)});
    EXPECT_EQ(name, "UPPER");
    EXPECT_EQ(purgeability, Cvda::notPurgeable);
    EXPECT_FALSE(task.transactionIsDefined("PAY2"));
    EXPECT_THAT(task.block().eibRCode, testing::ElementsAre(0, 0, 0, 28, 0, 0));
  }),
            "");
}

TEST(Storage, GoesWithItsTaskUnlessItIsShared) {
  HostedMonitor monitor;
  Far<> own{}, shared{};
  EXPECT_EQ(monitor.run([&](Task& task) {
    task.block().length = 3;
    task.block().name = "*";
    task.issue(Command::getMain, "S     L  I", {bytesOf(own)});
    EXPECT_EQ(asText(own.reach()), "***");
    task.issue(Command::getMain, "S     L   S", {bytesOf(shared)});
    Far<> none{};
    // 70000 does not fit the 16-bit length, so it goes through the fullword field with the F
    // option.
    task.block().fullword = 70000;
    EXPECT_EQ(raw(task, Command::getMain, "S     F", {bytesOf(none)}).response, Condition::lengErr);
  }),
            "");
  // reach() turns empty once the storage is gone. The poll allows for a release that comes after
  // run() has returned.
  EXPECT_TRUE(waitUntil([&] { return own.reach().empty(); }));
  EXPECT_EQ(monitor.run([&](Task& task) {
    // A different task can free the shared storage, but a second free of the same address is
    // refused.
    EXPECT_EQ(raw(task, Command::freeMain, "D", {shared}), kDone);
    EXPECT_EQ(raw(task, Command::freeMain, "D", {shared}).response, Condition::invReq);
  }),
            "");
}

TEST(Time, IsFormattedInEveryWay) {
  HostedMonitor monitor;
  EXPECT_EQ(monitor.run([](Task& task) {
    const auto format = [&](Packed<8> time, Descriptor options, std::initializer_list<Task::Operand> results) {
      // The block takes the time through its name field, bit for bit, which works because both
      // types have eight bytes.
      task.block().name = std::bit_cast<Name<8>>(time);
      return raw(task, Command::formatTime, options, results).response;
    };
    // Milliseconds since the start of 1900: 35122 whole days and 47229 seconds, which is 13:07:09.
    // The day count below is 35123 because 1 January 1900 is day 1.
    const Packed<8> leapDay(3'034'588'029'000);  // Thursday 1996-02-29 13:07:09
    Name<8> date{}, time{}, compact{};
    Name<6> julian{};
    Be32 weekday{}, year{}, dayCount{};
    task.block().timeSeparator = '.';
    format(leapDay, "19;5:DTA", {bytesOf(date), bytesOf(time), bytesOf(julian), bytesOf(weekday), bytesOf(year)});
    format(leapDay, "=3     A", {bytesOf(compact), bytesOf(dayCount)});
    EXPECT_EQ(date.view(), "29/02/96");
    EXPECT_EQ(time.view(), "13.07.09");
    EXPECT_EQ(julian.view(), "96/060");
    EXPECT_EQ(compact.view(), "960229  ");
    EXPECT_EQ(std::tuple(weekday.value(), year.value(), dayCount.value()), std::tuple(4U, 1996U, 35123U));
    // Bytes of 0xFF hold no decimal digits, so this is not a valid packed number.
    EXPECT_EQ(format(filledWith<Packed<8>>(0xFF), "1      A", {bytesOf(date)}), Condition::invReq);

    Packed<8> now{};
    task.issue(Command::askTime, "A", {bytesOf(now)});
    // Without separators the results are plain digits, which can be compared as numbers with the
    // time and date that askTime left in the block.
    format(now, "9;     A", {bytesOf(time), bytesOf(julian)});
    EXPECT_EQ(std::stoi(std::string(time.text())), task.block().eibTime.value());
    // The remainder drops the century digit: 124060 becomes 24060, the form yyddd that the
    // formatted date has.
    EXPECT_EQ(std::stoi(std::string(julian.text())), task.block().eibDate.value() % 100000);
  }),
            "");
}

TEST(Enqueue, IsHeldUntilTheLastDequeueOrTheEndOfTheUnitOfWork) {
  HostedMonitor monitor;
  // Asks from a task of its own, with the option that reports a busy resource instead of waiting.
  // If it gets the resource, the end of that task gives it back.
  const auto isFree = [&] {
    Answer answer{};
    monitor.run([&](Task& task) {
      task.block().length = 4;
      answer = raw(task, Command::enqueue, "R     L N", {asBytes("LOCK")});
    });
    EXPECT_EQ(answer.label, 0) << "ENQBUSY needs no HANDLE";
    return answer == kDone;
  };
  std::future<std::string> waiter;
  std::atomic<bool> released = false;
  EXPECT_EQ(monitor.run([&](Task& task) {
    task.enqueue(asBytes("LOCK"));
    // The second enqueue by the same task adds to a count, so one dequeue still leaves the
    // resource held.
    task.enqueue(asBytes("LOCK"));
    task.dequeue(asBytes("LOCK"));
    EXPECT_FALSE(isFree());
    task.dequeue(asBytes("LOCK"));
    EXPECT_TRUE(isFree());

    task.enqueue(asBytes("LOCK"));
    // Waits inside the enqueue until the first task ends. If it got the resource too early,
    // released would still be false.
    waiter = monitor.start([&](Task& other) {
      other.enqueue(asBytes("LOCK"));
      EXPECT_TRUE(released);
    });
    EXPECT_FALSE(isFree());
    // Set just before the abend, which is what frees the resource here, as no dequeue follows.
    released = true;
    task.abend("OOPS");
  }),
            "OOPS");
  EXPECT_EQ(waiter.get(), "");
}

TEST(SignOn, ChecksThePasswordAndKeepsItOutOfDumps) {
  defineUser("ALICE", "SECRET");
  HostedMonitor monitor;
  EXPECT_EQ(monitor.run([](Task& task) {
    EXPECT_EQ(task.signOn("BOB", "SECRET", kAnyCondition), Condition::userIdErr);
    // A password that is merely the beginning of the right one is refused, and the failed attempt
    // signs nobody on, as the sign-off shows.
    EXPECT_EQ(task.signOn("ALICE", "SECRE", kAnyCondition), Condition::notAuth);
    EXPECT_EQ(task.signOff(kAnyCondition), Condition::invReq);
    task.signOn("ALICE", "SECRET");
    EXPECT_EQ(task.assign<Name<8>>(AssignItem::userId), "ALICE");

    // Puts the password back in the block just before the dump, so that there is something to
    // leave out.
    task.block().password = "SECRET";
    task.block().firstId() = "DMP1";
    task.block().length = 5;
    task.issue(Command::dump, "F     L  D", {asBytes("hello")});
    task.signOff();
    EXPECT_TRUE(task.assign<Name<8>>(AssignItem::userId).isBlank());
  }),
            "");
  // 68656C6C6F is "hello" in hexadecimal, which shows that the dump did take the data.
  EXPECT_THAT(readFile(workPath("DUMP.LOG")),
              AllOf(HasSubstr("Dump DMP1 of transaction TEST"), HasSubstr("68656C6C6F"), Not(HasSubstr("SECRET"))));
}

}  // namespace
}  // namespace kova::test
