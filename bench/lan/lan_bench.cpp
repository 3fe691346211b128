// What a request costs that one monitor ships to another over the LAN link.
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
  const std::vector<Byte> request =
      ship::encode({.form = ship::Form::items,
                    .group = ship::Group::files,
                    .function = 0x02,
                    .parameters = {noOptions},
                    .items = {{0x02, file}, {0x08, asBytes("QRN5802I")}, {0x06, bytesOf(length)}}});
  return bench::medianMicroseconds(kRounds, [&] {
    const std::optional<ConstBytes> reply = partner.exchange(request);
    bench::require(reply && reply->size() > length, "a shipped READ");
  });
}

}  // namespace

int main() {
  const test::ScratchMachine machine;
  const double echo = bench::loopbackTcpEcho();
  const test::TwoSystems systems;
  const test::MonitorProcess far = test::TwoSystems::startFar();
  double read = 0;
  test::HostedMonitor().run([&](command::Task& task) { read = shippedRead(task); });

  bench::Report report("The LAN link");
  report.ratioAtMost("shipped READ against a loopback TCP echo", read, echo, 8);
  return report.exitCode();
}
