// What becomes of a machine whose processes are killed.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <map>
#include <random>

#include "platform/ipc/memory.h"
#include "platform/ipc/queue.h"
#include "tests/support/child.h"

namespace kova::os {
namespace {

using namespace std::chrono_literals;
using test::Child;

// Takes one of everything, says so, and waits to be killed.
int hoard(MutexHandle mutex, QueueHandle parent) {
  const Result<SharedBlock> block = SharedBlock::create("\\SHAREMEM\\HOARD", 5000);
  const Result<Queue> queue = Queue::create("\\QUEUES\\HOARD");
  const Result<Event> event = Event::create("\\SEM32\\HOARD");
  if (!block || !queue || !event) return 1;
  if (mutex) mutex.request();
  if (parent) parent.write({});
  test::say("ready");
  return static_cast<int>(event->wait());
}

TEST(Death, FreesWhatTheProcessHeldAndTellsWhoeverWaitsOnIt) {
  const Mutex mutex = *Mutex::create();
  const Queue hello = *Queue::create();
  const Event never = *Event::create();
  const MachineUsage before = machineUsage();

  Child child = Child::fork([&] { return hoard(mutex, hello); });
  const ProcessId victim = hello.read(test::kPatience)->sender;
  const QueueHandle itsQueue = *Queue::open("\\QUEUES\\HOARD");
  // Watched only after the fork: the copy of a process whose new thread is still allocating may find the
  // allocator locked, and the sanitizers' allocators, unlike the C library's, do not prepare for forks.
  std::atomic<ProcessId> reported = kNoProcess;
  const DeathWatch watch([&](ProcessId process) { reported = process; });
  ASSERT_EQ(mutex.request(kNoWait), Status::timeout);
  child.signal(SIGKILL);

  EXPECT_EQ(never.wait(test::kPatience, victim), Status::invalidProcess);
  EXPECT_EQ(mutex.request(test::kPatience), Status::ok);
  EXPECT_EQ(itsQueue.write({}), Status::queueInvalidHandle);
  EXPECT_EQ(SharedBlock::open("\\SHAREMEM\\HOARD").status(), Status::fileNotFound);
  EXPECT_TRUE(test::waitUntil([&] { return reported == victim && machineUsage() == before; }));
}

TEST(Death, OfEveryProcessLeavesAFreshMachine) {
  for (int life = 0; life < 2; ++life) {
    Child child = Child::fork([] { return hoard(MutexHandle(0), QueueHandle(0)); });
    ASSERT_TRUE(child.waitForOutput("ready"));
    child.kill();
  }
  EXPECT_EQ(machineUsage(), MachineUsage{.processes = 1});
}

// Keeps every part of the platform busy, so that a kill lands inside one of them.
[[noreturn]] void churn(unsigned seed, MutexHandle mutex, QueueHandle parent) {
  std::mt19937 random(seed);
  for (std::uint32_t round = 0;; ++round) {
    const std::string number = std::to_string(random() % 4);
    const Result<SharedBlock> named = SharedBlock::openOrCreate("\\SHAREMEM\\CHURN" + number, 300);
    const Result<Event> event = Event::create("\\SEM32\\CHURN" + number);
    const Result<Queue> queue = Queue::create("\\QUEUES\\CHURN" + number, QueueOrder::priority);
    const Result<SharedBlock> block = SharedBlock::allocate(1 + random() % 20'000);
    if (const Result<Event> other = Event::open("\\SEM32\\CHURN" + number)) other->post();
    if (const Result<QueueHandle> other = Queue::open("\\QUEUES\\CHURN" + number)) {
      block->giveTo(other->owner());
      other->write({.data = block->address(), .priority = static_cast<std::uint8_t>(random() % 4)});
    }
    while (const Result<QueueElement> element = queue->read(kNoWait)) freeShared(element->data);
    const MutexLock lock(mutex);
    if (parent.write({.request = round}) != Status::ok) --round;
  }
}

TEST(Death, AtRandomMomentsHangsNobodyAndLeaksNothing) {
  constexpr unsigned kSeed = 2;
  constexpr int kKills = 300;
  const Mutex mutex = *Mutex::create();
  const Queue progress = *Queue::create();
  const MachineUsage before = machineUsage();

  std::mt19937 random(kSeed);
  const auto spawn = [&] { return Child::fork([&, seed = random()]() -> int { churn(seed, mutex, progress); }); };
  std::array<Child, 4> workers{spawn(), spawn(), spawn(), spawn()};

  // Each worker numbers its elements, so that one lost or doubled by another's death shows.
  std::map<ProcessId, std::uint32_t> expected;
  for (int kill = 0; kill < kKills; ++kill) {
    for (unsigned elements = 1 + random() % 200; elements != 0; --elements) {
      const Result<QueueElement> element = progress.read(test::kPatience);
      ASSERT_TRUE(element) << "the workers hang after kill " << kill;
      ASSERT_EQ(element->request, expected[element->sender]++);
    }
    Child& victim = workers[random() % workers.size()];
    ASSERT_TRUE(victim.running()) << victim.errors();
    victim.kill();
    victim = spawn();
  }

  for (Child& worker : workers) worker.kill();
  while (progress.read(kNoWait)) {
  }
  EXPECT_EQ(mutex.request(test::kPatience), Status::ok);
  EXPECT_TRUE(test::waitUntil([&] { return machineUsage() == before; }));
}

}  // namespace
}  // namespace kova::os
