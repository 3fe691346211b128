// Clients and terminals at work while they and the monitor are killed at random. KOVA_SOAK_KILLS and
// KOVA_SOAK_SEED make the long form, which `make soak` runs.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <numeric>
#include <random>

#include "client/extapi16/call_entries.h"
#include "platform/base/text.h"
#include "platform/process/clock.h"
#include "platform/process/process.h"
#include "tests/soak/tally/tally.h"
#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

constexpr std::size_t kClients = 8;
constexpr std::size_t kTerminals = 30;
constexpr std::size_t kWorkers = kClients + kTerminals;
constexpr unsigned kKillsForEachOfTheMonitor = 10;
constexpr os::Milliseconds kPause{50};

// Outlives the workers that write it.
struct Board {
  // Shared between processes, hence atomic. Terminals count their rounds here, so a change shows
  // progress for either kind of worker.
  std::array<std::atomic<std::uint32_t>, kWorkers> progress;  // of a client: its last acknowledged count
  std::atomic<unsigned> wrongAnswers;
};

// A variable that is unset or not a number gives the usual value.
std::uint64_t setting(std::string_view variable, std::uint64_t usual) {
  return parseUnsigned(os::environmentValue(variable).value_or("")).value_or(usual);
}

// A unit of work of several calls.
class Unit {
 public:
  std::optional<std::uint32_t> add(Name<8> file, Name<4> key, std::uint32_t amount,
                                   ExtendMode mode = ExtendMode::keep) {
    Tally tally{file, {key, amount}};
    const Loan loan(bytesOf(tally));
    EciParmBlock block{};
    block.callType = XC_CALL_SYNC;
    block.programName = "TALLY";
    block.commarea = loan.address();
    block.commareaLength = sizeof tally;
    block.extendMode = mode;
    block.uowToken = token_;
    // A failure sticks: the remaining calls of the unit are skipped and return nothing. That also
    // means a later result implies that the earlier ones exist.
    failed_ = failed_ || _QrnExternalCall(&block) != XC_RC_OK;
    // The first call passes 0 and gets the token of a new unit; later calls must pass it on to
    // join that unit.
    token_ = block.uowToken;
    return failed_ ? std::nullopt : std::optional(tally.counter.value.value());
  }

 private:
  std::int32_t token_ = 0;
  bool failed_ = false;
};

Name<4> keyOf(std::size_t client) { return Name<4>(decimalDigits(client, 4)); }

// Each unit of work counts in two files, and in a total that all the clients contend for.
[[noreturn]] void count(Board& board, std::size_t client) {
  for (;;) {
    Unit unit;
    const auto left = unit.add("LEFT", keyOf(client), 1);
    const auto right = unit.add("RIGHT", keyOf(client), 1);
    // Both files must agree and be ahead of what was acknowledged: after 5, both must say 6 or
    // more. More than 6 is possible, as a client may be killed after its unit is complete but
    // before it records this.
    if (right && (left != right || *left <= board.progress[client])) ++board.wrongAnswers;
    // The mode none ends the unit. Progress is stored after this call succeeds, so a kill in
    // between leaves it behind the files and not ahead of them.
    if (unit.add("LEFT", "ALL", 1, ExtendMode::none)) {
      board.progress[client] = *left;
    } else {
      os::sleep(kPause);
    }
  }
}

// Each round starts the transaction, pages and leaves it again. A lost monitor surfaces as an
// exception, which drops the terminal and lets the outer loop make a new one.
[[noreturn]] void browse(Board& board, std::size_t worker) {
  for (;; os::sleep(kPause)) {
    try {
      for (Terminal terminal; terminal.run("CEBR").press(Aid::pf8).shows("CEBR"); os::sleep(kPause)) {
        terminal.press(Aid::pf3);
        ++board.progress[worker];
      }
    } catch (const std::runtime_error&) {
      // The monitor has gone; the next one will do.
    }
  }
}

// Runs in a child, since the parent must stay fit to fork.
int audit(const Board& board) {
  Unit unit;
  std::uint32_t sum = 0;
  for (std::size_t client = 0; client < kClients; ++client) {
    const auto left = unit.add("LEFT", keyOf(client), 0);
    if (!left || left != unit.add("RIGHT", keyOf(client), 0)) return say("a unit of work was half applied"), 1;
    if (*left < board.progress[client]) return say("an acknowledged update was lost"), 1;
    sum += *left;
  }
  say(std::to_string(sum) + " units of work");
  return unit.add("LEFT", "ALL", 0, ExtendMode::none) == sum ? 0 : 1;
}

TEST(Soak, NothingAcknowledgedIsLostAndNothingHangsOrLeaks) {
  define("program TALLY\nfile LEFT keyLength=4 recordLength=8\nfile RIGHT keyLength=4 recordLength=8");
  // Measured before the monitor starts, to be compared at the end with what the machine holds once
  // everything has stopped.
  const os::MachineUsage empty = os::machineUsage();
  // Shared and anonymous, so the forked workers and the test see the same zero-filled counters,
  // and these survive a killed worker.
  auto& board =
      *static_cast<Board*>(mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  std::optional<MonitorProcess> monitor(std::in_place);
  ASSERT_EQ(Child::fork([&] { return audit(board); }).wait(), 0);

  const auto spawn = [&](std::size_t worker) {
    return Child::fork([&board, worker]() -> int { worker < kClients ? count(board, worker) : browse(board, worker); });
  };
  const auto getsOn = [&](std::size_t worker) {
    // The old value is taken when the lambda is made, so the wait ends at the first change after
    // this call.
    return waitUntil([&, before = board.progress[worker].load()] { return board.progress[worker] != before; });
  };
  std::vector<Child> workers;
  for (std::size_t worker = 0; worker < kWorkers; ++worker) workers.push_back(spawn(worker));

  // The same seed picks the same witnesses and victims again, though not the same timing.
  std::mt19937 random(setting("KOVA_SOAK_SEED", 1));
  for (std::uint64_t kill = 1; kill <= setting("KOVA_SOAK_KILLS", 30); ++kill) {
    // Some worker must move on before each kill, which shows that the previous one left nothing
    // blocked.
    const std::size_t witness = random() % kWorkers;
    ASSERT_TRUE(getsOn(witness)) << "worker " << witness << " hangs before kill " << kill << workers[witness].errors();
    if (kill % kKillsForEachOfTheMonitor == 0) {
      ASSERT_TRUE(monitor->process().running());
      monitor->kill();
      // The old monitor is dropped before the new one starts; the workers are not restarted and
      // have to find it themselves.
      monitor.emplace();
      continue;
    }
    // Half of these kills hit clients, though they are 8 of the 38 workers, since only clients
    // have counts to lose.
    const std::size_t victim = random() % 2 == 0 ? random() % kClients : kClients + random() % kTerminals;
    // Workers loop for ever, so one that is not running has failed by itself.
    ASSERT_TRUE(workers[victim].running()) << workers[victim].errors();
    workers[victim].kill();
    workers[victim] = spawn(victim);
  }
  for (std::size_t worker = 0; worker < kWorkers; ++worker)
    ASSERT_TRUE(getsOn(worker)) << "worker " << worker << " hangs";
  // The workers go before the audit, because it compares counters that it reads one after another.
  workers.clear();

  Child auditor = Child::fork([&] { return audit(board); });
  EXPECT_EQ(auditor.wait(), 0);
  say(auditor.output());
  EXPECT_EQ(board.wrongAnswers, 0U);
  EXPECT_EQ(monitor->stop(), 0);
  // Resources may be given back a little after the monitor has stopped, so the comparison waits.
  EXPECT_TRUE(waitUntil([&] { return os::machineUsage() == empty; }));
}

}  // namespace
}  // namespace kova::test
