// Round trips between two processes, and the paths that must stay out of the kernel.
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "bench/support/bench.h"
#include "common/global_area.h"
#include "common/task_area.h"
#include "common/trace.h"
#include "platform/ipc/queue.h"
#include "tests/support/child.h"
#include "tests/support/machine.h"

namespace kova::bench {
namespace {

constexpr std::size_t kRounds = 50'000;

double eventRoundTrip() {
  const os::Event ping = *os::Event::create();
  const os::Event pong = *os::Event::create();
  const test::Child partner = test::Child::fork([&] {
    while (ping.wait() == Status::ok) {
      // The reset must come before the answer. After pong, the other side may post ping again at
      // once, and a later reset would wipe that out and leave both waiting.
      ping.reset();
      pong.post();
    }
    return 0;
  });
  return medianMicroseconds(kRounds, [&] {
    ping.post();
    require(pong.wait() == Status::ok, "wait for the partner");
    // Without this, the next wait would return at once on the old post and the round would measure
    // nothing.
    pong.reset();
  });
}

double queueRoundTrip() {
  const os::Queue answers = *os::Queue::create();
  test::Child partner = test::Child::fork([&] {
    const os::Queue requests = *os::Queue::create();
    // The first element carries the handle of the queue that the partner made for itself. Each
    // later one is a request, which the loop sends back as its answer.
    for (Result<os::QueueElement> element = os::QueueElement{requests.raw()}; element; element = requests.read()) {
      answers.write(*element);
    }
    return 0;
  });
  // Takes that first element off the queue before timing starts; left there, it would pass for the
  // answer to the first request.
  const os::QueueHandle requests(answers.read()->request);
  return medianMicroseconds(kRounds,
                            [&] { require(requests.write({}) == Status::ok && answers.read(), "pass an element"); });
}

// Runs `work` once freely, and then in a thread that the kernel ends at its first system call.
double entersKernel(const std::function<void()>& work) {
  test::Child child = test::Child::fork([&] {
    // The free run gets one-time set-up out of the way, which may enter the kernel without
    // counting.
    work();
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) return 1;
    for (std::size_t round = 0; round < kRounds; ++round) work();
    constexpr std::string_view kSurvived = "survived\n";
    // Strict mode still permits write and the plain exit call. Returning in the usual way would
    // end the process through a different call, which the kernel answers with a kill.
    return static_cast<int>(syscall(SYS_exit, ::write(STDOUT_FILENO, kSurvived.data(), kSurvived.size()) < 0));
  });
  // The result is a yes or no, not a count: 0 if the child reported that it survived all rounds, 1
  // if it stayed silent. Hence the limits of 0 in measure.
  return child.waitForOutput("survived", std::chrono::seconds(5)) ? 0 : 1;
}

int measure() {
  const test::ScratchMachine machine;
  Report report("Platform");
  const double echo = unixSocketEcho();
  report.ratioAtMost("event round trip, against a socket echo", eventRoundTrip(), echo, 1.0);
  report.ratioAtMost("queue round trip, against a socket echo", queueRoundTrip(), echo, 1.3);

  QrnGlobalArea global{};
  // The task area reaches `global` through this far address, so the loan has to last until the
  // trace point has been measured.
  const Loan globalLoan(bytesOf(global));
  QrnTaskArea taskArea{};
  taskArea.global = globalLoan.address<QrnGlobalArea>();
  // Made before the child is forked, so the system calls of creating it stay out of the check.
  const os::Mutex mutex = *os::Mutex::create();
  report.atMost("lending and resolving a far address",
                entersKernel([&] { require(Loan(bytesOf(global)).address().get() != nullptr, "resolve"); }), 0,
                "system calls");
  report.atMost("an uncontended mutex", entersKernel([&] { require(bool(os::MutexLock(mutex)), "lock"); }), 0,
                "system calls");
  report.atMost("an untraced trace point", entersKernel([&] { Tracer(&taskArea).point(0x20, "00B01", 1, 2); }), 0,
                "system calls");
  return report.exitCode();
}

}  // namespace
}  // namespace kova::bench

int main() { return kova::bench::measure(); }
