// How soon a monitor is ready, and what it costs while it has nothing to do.
#include <chrono>
#include <ctime>
#include <thread>

#include "bench/support/bench.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace {

using Seconds = std::chrono::duration<double>;

constexpr Seconds kIdleSpan{3};

Seconds processorTime(int pid) {
  clockid_t clock{};
  timespec time{};
  // Both calls fail once the process has gone, which ends the run instead of reporting a dead
  // monitor as idle.
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0) throw std::runtime_error("no monitor");
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

}  // namespace

int main() {
  const kova::test::ScratchMachine machine;
  // Done before the clock starts, so that preparing the directory does not count as start-up time.
  kova::test::initWorkDirectory();

  const auto began = std::chrono::steady_clock::now();
  kova::test::MonitorProcess monitor;
  kova::bench::Report report("The monitor");
  report.atMost("ready after", Seconds(std::chrono::steady_clock::now() - began).count(), 0.5, "s");

  const int pid = monitor.process().pid();
  const Seconds before = processorTime(pid);
  std::this_thread::sleep_for(kIdleSpan);
  // The clock covers all threads of the monitor: 0.015 s of processor time over the 3 s span is
  // 0.5 %.
  report.atMost("idle, share of a core", 100 * (processorTime(pid) - before) / kIdleSpan, 1, "%");
  report.atMost("idle, resident memory", kova::bench::residentMegabytes(pid), 30, "MB");
  return report.exitCode();
}
