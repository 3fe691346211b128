/*
 * Checks how clients get in each other's way on shared files, both as several Client objects in
 * one process and as forked processes that are killed. Holds and uncommitted changes have to
 * vanish with their owner, while committed ones stay. Where timing decides who wins, the tests
 * compare sets or bounds instead of one exact outcome.
 */
#include <unistd.h>

#include <algorithm>
#include <future>
#include <random>
#include <set>
#include <thread>

#include "tests/filemgr/records.h"
#include "tests/support/child.h"

namespace kova::filemgr {
namespace {

using test::Child;

TEST(Sharing, AHoldBlocksOnlyItsRecordAndDiesWithItsProcess) {
  TextFile("F").add({"AAold", "BBold"});
  Child holder = Child::fork([] {
    TextFile file("F");
    const Transaction transaction;
    file.hold("AA");
    static_cast<void>(file.update(asBytes("AAnew")));
    file.add({"CCtheirs"});
    test::say("holding");
    return ::pause();
  });
  ASSERT_TRUE(holder.waitForOutput("holding"));

  const Client impatient;
  // Interrupted beforehand, this client gets a status wherever it would have to wait for the
  // holder. CC is such a case, since an insertion of the same key is still pending; BB and DD are
  // free and work as usual.
  impatient.interrupt();
  TextFile file("F", impatient.id());
  EXPECT_EQ(file.hold("AA"), "#84");
  EXPECT_EQ(file.insert(asBytes("CCmine")), FileStatus::interrupted);
  EXPECT_EQ(file.hold("BB"), "BBold");
  EXPECT_EQ(file.update(asBytes("BBnew")), FileStatus::ok);
  file.add({"DD"});
  EXPECT_EQ(file.all(), (Texts{"AAold", "BBnew", "DD"}));

  // This client is not interrupted, so it waits for the hold. The kill ends the holder without a
  // commit, hence AAold and, afterwards, a free key CC.
  auto waiter = std::async(std::launch::async, [] { return TextFile("F").hold("AA"); });
  holder.kill();
  EXPECT_EQ(waiter.get(), "AAold");
  file.add({"CCmine"});
}

TEST(Sharing, OneOfTwoWhoWaitForEachOtherIsRefused) {
  TextFile("F").add({"AA"});
  TextFile("G").add({"AA"});
  const Client clients[2];
  TextFile own[] = {TextFile("F", clients[0].id()), TextFile("G", clients[1].id())};
  for (TextFile& file : own) ASSERT_EQ(file.hold("AA"), "AA");
  const auto cross = [&](int party, const char* other) {
    std::string outcome = TextFile(other, clients[party].id()).hold("AA");
    // Whoever comes back first must let go of its own record, or the other would go on waiting for
    // it.
    own[party].release();
    return outcome;
  };
  auto first = std::async(std::launch::async, cross, 0, "G");
  const std::string second = cross(1, "F");
  // Either party may be the one refused, so only the pair of outcomes is fixed.
  EXPECT_EQ((std::set{first.get(), second}), (std::set<std::string>{"#78", "AA"}));
}

TEST(Sharing, AChangeOfWhatWasReadWithoutAHoldLosesNoUpdate) {
  const Client other;
  TextFile mine("F");
  TextFile theirs("F", other.id());
  mine.add({"AA1"});
  ASSERT_EQ(theirs.hold("AA"), "AA1");
  ASSERT_EQ(theirs.update(asBytes("AA2")), FileStatus::ok);
  // This file still stands on AA1 from its own insertion, but the record has changed since.
  EXPECT_EQ(mine.update(asBytes("AA3")), FileStatus::conflict);
}

// The hold keeps the other writer from changing the count between this read and the update.
int countIn(TextFile& file) { return std::stoi(file.hold("NN").substr(2)); }

// Counts up in two files at once, and says each count once it is committed.
int countForEver() {
  TextFile first("F");
  TextFile second("G");
  for (;;) {
    Transaction transaction;
    const int count = countIn(first) + 1;
    const std::string record = "NN" + std::to_string(count);
    // Both writers take F before G, so they cannot block each other in a circle. Differing counts
    // would mean half a transaction, and end the writer.
    if (countIn(second) + 1 != count || first.update(asBytes(record)) != FileStatus::ok ||
        second.update(asBytes(record)) != FileStatus::ok || transaction.commit() != FileStatus::ok) {
      return 1;
    }
    test::say(std::to_string(count));
  }
}

TEST(Sharing, WritersKilledAtRandomLeaveEveryTransactionWholeOrAbsent) {
  TextFile("F").add({"NN0"});
  TextFile("G").add({"NN0"});
  std::mt19937 random(11);
  int confirmed = 0;
  constexpr int kRounds = 15;
  for (int round = 0; round < kRounds; ++round) {
    Child writers[] = {Child::fork(countForEver), Child::fork(countForEver)};
    ASSERT_TRUE(test::waitUntil([&] { return !(writers[0].output() + writers[1].output()).empty(); }));
    for (Child& writer : writers) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));  // picks the moment of the kill
      ASSERT_TRUE(writer.running());
      writer.kill();
      confirmed += static_cast<int>(std::ranges::count(writer.output(), '\n'));
    }
  }
  TextFile first("F");
  TextFile second("G");
  EXPECT_EQ(countIn(first), countIn(second));
  EXPECT_GE(countIn(first), confirmed);
  // Each killed writer may have committed one count that it had not yet said, which makes up to 2
  // * 15 = 30 more than were confirmed.
  EXPECT_LE(countIn(first), confirmed + 2 * kRounds);
}

}  // namespace
}  // namespace kova::filemgr
