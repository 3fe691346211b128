/*
 * Calls the __Dos32 entry points directly and checks the numeric codes they return, where 0 means
 * success and results come back through pointers. One test sends a shared block through a queue
 * and compares the machine's usage before and after. The others cover a file's life, the lead-byte
 * ranges of code pages and the end of a thread.
 */
#include <gtest/gtest.h>

#include "platform/gate/os32gate.h"
#include "platform/ipc/memory.h"
#include "platform/process/thread.h"
#include "tests/support/machine.h"

namespace kova::gate {
namespace {

TEST(Gate, PassesABlockOverAQueueAndLeavesNothingBehind) {
  const os::MachineUsage before = os::machineUsage();
  U32 queue = 0, opened = 0, owner = 0, block = 0, event = 0, count = 0;
  ASSERT_EQ(__Dos32CreateQueue(&queue, 2, "\\QUEUES\\GATE"), 0U);
  ASSERT_EQ(__Dos32OpenQueue(&owner, &opened, "\\QUEUES\\GATE"), 0U);
  ASSERT_EQ(__Dos32CreateEventSem(nullptr, &event, 1, 0), 0U);
  ASSERT_EQ(__Dos32AllocSharedMem(&block, nullptr, 149, 0x257), 0U);
  EXPECT_EQ(__Dos32ResetEventSem(event, &count), 300U);

  QueueSender sender{};
  U32 length = 0, address = 0;
  std::uint8_t priority = 0;
  const auto read = [&] { return __Dos32ReadQueue(queue, &sender, &length, &address, 0, 1, &priority, event); };
  EXPECT_EQ(read(), 342U);
  // The failed read leaves the event unposted, so this wait runs out. The write below posts it,
  // which lets the endless wait return.
  EXPECT_EQ(__Dos32WaitEventSem(event, 1), 640U);
  EXPECT_EQ(__Dos32WriteQueue(opened, 25, 149, block, 3), 0U);
  EXPECT_EQ(__Dos32CloseQueue(opened), 0U);
  EXPECT_EQ(__Dos32WaitEventSem(event, -1), 0U);
  ASSERT_EQ(read(), 0U);
  EXPECT_EQ(std::tuple(sender.process, sender.request, length, address, priority),
            std::tuple(owner, 25U, 149U, block, 3));

  EXPECT_EQ(__Dos32FreeMem(block), 0U);
  // The first free gave up the block, so the same address is now refused.
  EXPECT_EQ(__Dos32FreeMem(block), 487U);
  EXPECT_EQ(__Dos32CloseEventSem(event), 0U);
  EXPECT_EQ(__Dos32CloseQueue(queue), 0U);
  EXPECT_EQ(os::machineUsage(), before);
}

TEST(Gate, WritesFindsAndReadsAFile) {
  constexpr U32 kReplaceOrCreate = 0x12;
  constexpr U32 kReadWrite = 0x42;
  U32 file = 0, action = 0, count = 0;
  test::writeFile(test::workPath("NOTE.TXT"), "old text");
  std::array<char, 200> path{};
  ASSERT_EQ(__Dos32SearchPath(2, "KOVAWRK", "NOTE.TXT", path.data(), path.size()), 0U);
  ASSERT_EQ(__Dos32Open(path.data(), &file, &action, 0, 0, kReplaceOrCreate, kReadWrite, nullptr), 0U);
  // The file made above already existed, so the action reported is a replacement.
  EXPECT_EQ(action, 3U);
  EXPECT_EQ(__Dos32Write(file, "fresh", 5, &count), 0U);

  os::FileStatus status{};
  EXPECT_EQ(__Dos32QueryFileInfo(file, 1, &status, sizeof status), 0U);
  EXPECT_EQ(status.size, 5U);
  std::array<char, 9> text{};
  EXPECT_EQ(__Dos32SetFilePtr(file, 2, 0, &count), 0U);
  EXPECT_EQ(__Dos32Read(file, text.data(), 8, &count), 0U);
  // From offset 2, "fresh" has three bytes left although eight were asked for. The ninth, zeroed
  // byte keeps even a full read terminated.
  EXPECT_STREQ(text.data(), "esh");
  EXPECT_EQ(__Dos32Close(file), 0U);
  EXPECT_EQ(__Dos32Read(file, text.data(), 8, &count), 6U);
}

TEST(Gate, TellsDoubleByteCodePages) {
  for (const auto& [codePage, first] : {std::pair{932U, 0x81}, {850U, 0}}) {
    const CountryCode country{0, codePage};
    // Starting from 1 proves that the 0 for code page 850 was written by the call.
    std::array<Byte, 2> ranges{1, 1};
    EXPECT_EQ(__Dos32QueryDBCSEnv(ranges.size(), &country, ranges.data()), 0U);
    EXPECT_EQ(ranges[0], first);
  }
}

TEST(Gate, ExitEndsOnlyTheThread) {
  bool wentOn = false;
  os::Thread::start([&] {
    __Dos32Exit(0, 0);
    // Runs only if __Dos32Exit returns to its caller.
    wentOn = true;
  })->join();
  EXPECT_FALSE(wentOn);
}

}  // namespace
}  // namespace kova::gate
