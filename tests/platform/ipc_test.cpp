/*
 * Exercises the means by which processes share a machine: far addresses, shared blocks,
 * semaphores, timers, queues, window messages and exit lists. Where a rule depends on who is
 * calling, the test forks a child or starts a thread and compares what each side may do. Children
 * report through their exit code, with 0 for success, so a failed check inside one reaches the
 * parent through wait().
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kova/far.h"
#include "kova/window.h"
#include "platform/far/accessible.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/queue.h"
#include "platform/ipc/semaphore16.h"
#include "platform/ipc/window_message.h"
#include "tests/support/child.h"

namespace kova::os {
namespace {

using namespace std::chrono_literals;
using test::Child;

TEST(FarAddresses, ResolveOnlyWithinALiveLoan) {
  std::array<Byte, 10> memory{};
  const Far<> address(kova_far_lend(memory.data(), memory.size()));
  // The loan has 10 bytes: offset 4 plus 6 ends exactly at its limit, while 4 plus 7 passes it.
  // Offset 11 is refused even for a length of zero.
  EXPECT_EQ(address.plus(4).resolve(6)->data(), &memory[4]);
  EXPECT_FALSE(address.plus(4).resolve(7));
  EXPECT_FALSE(address.plus(11).resolve(0));
  EXPECT_EQ(FarCode<void()>(address.raw()).get(), nullptr);
  kova_far_release(address.raw());
  EXPECT_FALSE(address.resolve(1));
  // A new loan of the same memory gets another selector, so the address released above does not
  // come back to life.
  EXPECT_NE(Loan(memory).address().selector(), address.selector());

  for (const std::uint32_t stray : {0U, 0xFFU, 0x20202020U, 0xFFFFFFFFU})
    EXPECT_FALSE(Far<>(stray).resolve(1)) << stray;
  EXPECT_EQ(kova_far_lend(memory.data(), kMaxSegmentSize + 1), 0U);

  const Far<> code(kova_far_lend_code(std::abort));
  // Code and data addresses are kept apart: lent code does not resolve as bytes, just as lent data
  // gave no function above.
  EXPECT_FALSE(code.resolve(1));
  EXPECT_EQ(FarCode<void()>(code.raw()).get(), &std::abort);
}

TEST(FarAddresses, AccessibilityTellsGoodPointersFromBad) {
  int variable = 0;
  EXPECT_TRUE(isAccessible(&variable, sizeof variable));
  EXPECT_FALSE(isAccessible(nullptr, 1));
  EXPECT_FALSE(isAccessible(reinterpret_cast<void*>(0x1000), 1));
}

TEST(SharedMemory, ReachesAnotherProcessOnlyInTheWayItWasMadeFor) {
  const SharedBlock named = *SharedBlock::create("\\SHAREMEM\\TEST", 100);
  const SharedBlock giveable = *SharedBlock::allocate(100, Sharing::giveable);
  const SharedBlock gettable = *SharedBlock::allocate(100, Sharing::gettable);
  const Queue hello = *Queue::create();
  const Event given = *Event::create();
  // Names match regardless of case and of the direction of the slashes.
  EXPECT_EQ(SharedBlock::create("/sharemem/test", 1).status(), Status::alreadyExists);

  Child child = Child::fork([&] {
    // The fork alone gives the child no access to the parent's block. Each early return has its
    // own number, so the exit code names the check that failed.
    if (giveable.address().get() != nullptr) return 1;
    if (SharedBlock::get(giveable.address()).status() != Status::accessDenied) return 2;
    // The message tells the parent the child's process ID, which giveTo needs. Waiting for the
    // event then keeps the child from accepting the gift before it has been made.
    hello.write({});
    given.wait();
    SharedBlock::open("\\SHAREMEM\\TEST")->bytes()[99] = 'N';
    SharedBlock::acceptGift(giveable.address())->bytes()[99] = 'V';
    SharedBlock::get(gettable.address())->bytes()[99] = 'T';
    return 0;
  });
  const ProcessId other = hello.read(test::kPatience)->sender;
  EXPECT_EQ(gettable.giveTo(other), Status::accessDenied);
  EXPECT_EQ(giveable.giveTo(other), Status::ok);
  given.post();
  ASSERT_EQ(child.wait(), 0);
  EXPECT_EQ(named.bytes()[99], 'N');
  EXPECT_EQ(giveable.bytes()[99], 'V');
  EXPECT_EQ(gettable.bytes()[99], 'T');
  EXPECT_FALSE(named.address().resolve(101));
}

TEST(SharedMemory, AFullArenaGivesACodeAndRecovers) {
  const MachineUsage before = machineUsage();
  // One-byte blocks are collected until allocation fails. Each stays in the vector, since a block
  // that was destroyed at once would never let the arena fill.
  std::vector<SharedBlock> blocks;
  Status status = Status::ok;
  while (status == Status::ok) status = SharedBlock::allocate(1).moveTo(blocks.emplace_back());
  EXPECT_EQ(status, Status::notEnoughMemory);
  blocks.clear();
  EXPECT_EQ(machineUsage(), before);
  // A block of the greatest size fits again, so the space of the many small ones has become usable
  // as a whole.
  EXPECT_TRUE(SharedBlock::allocate(kMaxSegmentSize));
}

TEST(Semaphores, EventsCountPostsAndStaleHandlesGiveCodes) {
  Event event = *Event::create("\\SEM32\\TEST");
  EXPECT_EQ(Event::create("\\SEM32\\TEST").status(), Status::duplicateName);
  EXPECT_EQ(Event::create("TEST").status(), Status::invalidName);
  EXPECT_EQ(event.wait(1ms), Status::timeout);
  EXPECT_EQ(event.post(), Status::ok);
  // A post to an event already posted returns a code but still counts, which is why the reset
  // below reports 2.
  EXPECT_EQ(event.post(), Status::alreadyPosted);

  const Event other = *Event::create();
  // The result is an index into the array: the first event was never posted, the second was.
  EXPECT_EQ(*waitAny(std::array{other.handle(), event.handle()}), 1U);
  std::uint32_t posts = 0;
  EXPECT_EQ(event.reset(&posts), Status::ok);
  EXPECT_EQ(posts, 2U);
  EXPECT_EQ(event.reset(), Status::alreadyReset);

  const EventHandle stale = event;
  // A handle carries its kind, so an event's raw value is no use as a mutex.
  EXPECT_EQ(MutexHandle(stale.raw()).request(), Status::invalidHandle);
  event.close();
  EXPECT_EQ(stale.post(), Status::invalidHandle);
  EXPECT_EQ(Event::open("\\SEM32\\TEST").status(), Status::semaphoreNotFound);
}

TEST(Semaphores, AMutexBelongsToOneThreadAndGoesFreeWithIt) {
  const Mutex mutex = *Mutex::create(MutexState::owned);
  // The mutex was created owned, so this request nests and two unlocks are needed. After the first
  // one the other thread still times out.
  EXPECT_EQ(mutex.request(), Status::ok);
  EXPECT_EQ(mutex.unlock(), Status::ok);
  Thread::start([&] {
    EXPECT_EQ(mutex.request(1ms), Status::timeout);
    EXPECT_EQ(mutex.unlock(), Status::notOwner);
  })->join();
  EXPECT_EQ(mutex.unlock(), Status::ok);
  // This thread ends without unlocking, and its end frees the mutex for the request below.
  Thread::start([&] { EXPECT_EQ(mutex.request(), Status::ok); })->join();
  EXPECT_EQ(mutex.request(kNoWait), Status::ok);
}

TEST(Semaphores, TimersFollowTheMachinesClock) {
  const Semaphore16 semaphore = *Semaphore16::createSystem("\\SEM\\TEST");
  // Setting the semaphore makes waits block until the timer clears it.
  semaphore.set();
  const Timer timer = *Timer::start(1h, semaphore);
  EXPECT_EQ(semaphore.wait(1ms), Status::semaphoreTimeout);
  const Milliseconds before = uptime();
  // Speeding up the clock brings the timer's hour to its end quickly. The uptime is read from the
  // same clock and must therefore advance by about an hour too.
  setClockSpeed(100'000);
  EXPECT_EQ(semaphore.wait(), Status::ok);
  EXPECT_GE(uptime() - before, 59min);
}

TEST(Queues, ServeHigherPrioritiesFirstAndEqualOnesInOrder) {
  const Queue queue = *Queue::create("\\QUEUES\\TEST", QueueOrder::priority);
  Child writer = Child::fork([] {
    const QueueHandle opened = *Queue::open("\\QUEUES\\TEST");
    std::uint32_t request = 0;
    for (const std::uint8_t priority : {1, 3, 1, 3}) opened.write({.request = ++request, .priority = priority});
    return opened.read(kNoWait).status() == Status::queueNotOwned ? 0 : 1;
  });
  ASSERT_EQ(writer.wait(), 0);
  // Requests 1 to 4 carry priorities 1, 3, 1, 3. The two of priority 3 come first, as 2 and 4,
  // followed by 1 and 3, each pair in the order written.
  for (const std::uint32_t request : {2, 4, 1, 3}) EXPECT_EQ(queue.read()->request, request);
  EXPECT_EQ(queue.read(kNoWait).status(), Status::queueEmpty);

  for (std::size_t i = 0; i < kQueueCapacity; ++i) ASSERT_EQ(queue.write({}), Status::ok);
  EXPECT_EQ(queue.write({}), Status::queueFull);
}

TEST(Windows, TakeMessagesFromAnyProcess) {
  const std::uint32_t window = kova_window();
  KovaWindowMessage message{};
  EXPECT_FALSE(kova_window_take(&message, 0));
  EXPECT_EQ(Child::fork([&] { return static_cast<int>(postMessage(window, {0x1000, 7, 0x20202020})); }).wait(), 0);
  ASSERT_TRUE(kova_window_take(&message, 0));
  EXPECT_EQ(std::tuple(message.id, message.first, message.second), std::tuple(0x1000U, 7U, 0x20202020U));
}

TEST(Machine, IsRefusedWhenOthersCouldOpenIt) {
  // Joining first makes sure that the file exists before its permissions are examined.
  ASSERT_EQ(joinMachine(), Status::ok);
  struct stat file {};
  ASSERT_EQ(stat(machinePath().c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600U);
  // Once the file is open to other users, a process that tries to join is turned away.
  ASSERT_EQ(chmod(machinePath().c_str(), 0666), 0);
  EXPECT_EQ(Child::fork([] { return static_cast<int>(joinMachine()); }).wait(), static_cast<int>(Status::accessDenied));
}

TEST(Process, RunsItsExitListInOrder) {
  Child child = Child::fork([] {
    // The routine given order 200 runs after the two registered without a number, and those run
    // latest first.
    addExitRoutine([] { test::say("last"); }, 200);
    addExitRoutine([] { test::say("second"); });
    addExitRoutine([] { test::say("first"); });
    return 0;
  });
  child.wait();
  EXPECT_EQ(child.output(), "first\nsecond\nlast\n");
}

}  // namespace
}  // namespace kova::os
