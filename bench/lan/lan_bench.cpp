// What a request costs that one monitor ships to another over the LAN link.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "bench/support/bench.h"
#include "examples/ship/conversation.h"
#include "intersys/shipwire/ship_message.h"
#include "tests/support/lan/systems.h"
#include "tests/support/machine.h"

using namespace kova;

namespace {

constexpr std::size_t kRounds = 5000;

double shippedRead(command::Task& task) {
  example::Conversation partner(task, "BBBB");
  const std::array<Byte, 6> noOptions{};
  const std::vector<Byte> file = partner.spelt("QRNMGFMG");
  const Be16 length = 80;
  // Encoded once and sent unchanged in each round, so the figure holds the exchange and not the
  // making of the request.
  const std::vector<Byte> request =
      ship::encode({.form = ship::Form::items,
                    .group = ship::Group::files,
                    .function = 0x02,
                    .parameters = {noOptions},
                    .items = {{0x02, file}, {0x08, asBytes("QRN5802I")}, {0x06, bytesOf(length)}}});
  return bench::medianMicroseconds(kRounds, [&] {
    const std::optional<ConstBytes> reply = partner.exchange(request);
    // A reply that brings the record is longer than its 80 bytes. A short refusal therefore ends
    // the run instead of passing for a fast read.
    bench::require(reply && reply->size() > length, "a shipped READ");
  });
}

// Keeps the log of the monitor that runs in this process out of the report, while it lives.
class QuietLog {
 public:
  QuietLog() {
    // Text still in the buffer belongs to the real output, so it has to leave before the
    // descriptor is switched.
    std::fflush(stdout);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    bench::require(shown_ >= 0 && nowhere >= 0 && dup2(nowhere, STDOUT_FILENO) >= 0, "a quiet log");
    close(nowhere);
  }
  ~QuietLog() {
    // The log's last text must go out while the descriptor still points to /dev/null, or it would
    // appear in the report.
    std::fflush(stdout);
    dup2(shown_, STDOUT_FILENO);
    close(shown_);
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  // Initialised before the constructor's body runs, so it holds the real output; the body checks
  // it for failure.
  int shown_ = dup(STDOUT_FILENO);
};

}  // namespace

int main() {
  const test::ScratchMachine machine;
  const double echo = bench::loopbackTcpEcho();
  const test::TwoSystems systems;
  // Held by name so that the far monitor lives through the whole measurement.
  const test::MonitorProcess far = test::TwoSystems::startFar();
  double read = 0;
  {
    // The block ends this object before the report is made, whose title would otherwise go to
    // /dev/null.
    const QuietLog quiet;
    test::HostedMonitor().run([&](command::Task& task) { read = shippedRead(task); });
  }

  bench::Report report("The LAN link");
  report.ratioAtMost("shipped READ against a loopback TCP echo", read, echo, 8);
  return report.exitCode();
}
