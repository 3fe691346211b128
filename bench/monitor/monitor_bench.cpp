// How soon a monitor is ready, and what it costs while it has nothing to do.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <thread>

#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace {

using Seconds = std::chrono::duration<double>;

constexpr Seconds kIdleSpan{3};

Seconds processorTime(int pid) {
  clockid_t clock{};
  timespec time{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0) throw std::runtime_error("no monitor");
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

double residentMegabytes(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string word; status >> word;) {
    if (double kilobytes = 0; word == "VmRSS:" && status >> kilobytes) return kilobytes / 1024;
  }
  throw std::runtime_error("no monitor");
}

bool report(const char* what, double figure, double limit, const char* unit) {
  std::printf("monitor: %-26s %7.3f %s (limit %g)%s\n", what, figure, unit, limit, figure < limit ? "" : " MISSED");
  return figure < limit;
}

}  // namespace

int main() {
  const kova::test::ScratchMachine machine;
  kova::test::initWorkDirectory();

  const auto began = std::chrono::steady_clock::now();
  kova::test::MonitorProcess monitor;
  bool met = report("ready after", Seconds(std::chrono::steady_clock::now() - began).count(), 0.5, "s");

  const int pid = monitor.process().pid();
  const Seconds before = processorTime(pid);
  std::this_thread::sleep_for(kIdleSpan);
  met &= report("idle, share of a core", 100 * (processorTime(pid) - before) / kIdleSpan, 1, "%");
  met &= report("idle, resident memory", residentMegabytes(pid), 30, "MB");
  return met ? 0 : 1;
}
