// What an external call costs, how calls from several processes add up, and that they leave nothing behind.
#include <unistd.h>

#include <array>
#include <vector>

#include "bench/support/bench.h"
#include "client/callrout/callrout.h"
#include "platform/ipc/semaphore.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace {

using namespace kova;

constexpr std::size_t kWarmUpCalls = 2'000;
constexpr std::size_t kTimedCalls = 20'000;
constexpr std::size_t kEnduranceCalls = 1'000'000;
constexpr std::size_t kClients = 8;

void callUpper(std::size_t times = 1) {
  std::array<Byte, 256> area;
  const Loan loan(area);
  for (; times > 0; --times) {
    // Lower case is put back before each call, so the 'A' in the last byte proves that this very
    // call ran and brought its answer back. Without the refill, the answer of the call before
    // would pass.
    area.fill('a');
    EciParmBlock block{{.callType = XC_CALL_SYNC,
                        .programName = "UPPER",
                        .commarea = loan.address(),
                        .commareaLength = static_cast<std::int16_t>(area.size())}};
    bench::require(KOVA_ExternalCall32(&block) == XC_RC_OK && area.back() == 'A', "call UPPER");
  }
}

// Forks, so it goes before this process's first call.
double thousandCallsPerSecond(std::size_t clientCount) {
  // An event stays posted until it is reset, so one post releases every client, even one that
  // reaches its wait late.
  const os::Event go = *os::Event::create();
  std::vector<test::Child> clients;
  while (clients.size() < clientCount) {
    clients.push_back(test::Child::fork([&go] {
      callUpper(kWarmUpCalls);
      test::say("warm");
      go.wait();
      callUpper(kTimedCalls);
      return 0;
    }));
    // The next client is forked only when this one is warm, so the clock starts with all of them
    // ready and first-use costs behind them.
    bench::require(clients.back().waitForOutput("warm"), "start a client");
  }
  // The span ends when the slowest client has exited, so the rate is that of the whole group.
  const double microseconds = bench::microsecondsOf([&] {
    go.post();
    for (test::Child& client : clients)
      bench::require(client.wait(std::chrono::minutes(5)) == 0, "finish a client's calls");
  });
  // 8 clients make 160,000 calls; if these take 2,000,000 microseconds, the result is 80 thousand
  // calls per second.
  return 1000.0 * static_cast<double>(clientCount * kTimedCalls) / microseconds;
}

// Where the scheduler happens to put the threads moves one run by a fifth.
double medianRate(std::size_t clientCount) {
  std::array<double, 5> rates{};
  for (double& rate : rates) rate = thousandCallsPerSecond(clientCount);
  std::ranges::sort(rates);
  return rates[rates.size() / 2];
}

// The starting sizes are taken after main has already made thousands of calls, so memory set up
// once at first use does not count as growth. The arena's limit of 0 bytes means that a single
// block left behind by the million calls is a miss.
void measureGrowth(bench::Report& report, int monitorPid) {
  const double client = bench::residentMegabytes(getpid());
  const double monitor = bench::residentMegabytes(monitorPid);
  const auto arena = static_cast<double>(os::machineUsage().bytes);
  callUpper(kEnduranceCalls);
  report.atMost("a million calls grow the client", bench::residentMegabytes(getpid()) - client, 0.5, "MB");
  report.atMost("a million calls grow the monitor", bench::residentMegabytes(monitorPid) - monitor, 0.5, "MB");
  report.atMost("a million calls grow the arena", static_cast<double>(os::machineUsage().bytes) - arena, 0, "bytes");
}

}  // namespace

int main() {
  const test::ScratchMachine machine;
  test::MonitorProcess monitor;
  bench::Report report("External calls");

  const double alone = medianRate(1);
  // If one client alone reaches 50 thousand calls a second, eight together must reach 75.
  report.ratioAtLeast("8 clients against one", medianRate(kClients), alone, 1.5, "thousand calls/s");

  const double echo = bench::unixSocketEcho();
  // The first external call of this process, so all that forks stands above it. It also keeps
  // first-use costs out of the median.
  callUpper(kWarmUpCalls);
  const double call = bench::medianMicroseconds(kTimedCalls, [] { callUpper(); });
  report.ratioAtMost("a 256-byte call against a Unix-socket echo", call, echo, 4);

  measureGrowth(report, monitor.process().pid());
  return report.exitCode();
}
