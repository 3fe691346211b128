// What one key-to-screen turn of CEBR costs through the presentation interface, against a Unix-socket echo.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "kova/epi.h"
#include "platform/far/far.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

constexpr std::size_t kTurns = 5000;
constexpr double kMostEchoes = 15;
constexpr int kItems = 40;

double medianMicroseconds(const auto& turn) {
  std::vector<double> times(kTurns);
  for (double& time : times) {
    const auto start = std::chrono::steady_clock::now();
    turn();
    time = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

void require(bool succeeded, const char* what) {
  if (!succeeded) throw std::runtime_error(std::string("cannot ") + what);
}

double socketEcho() {
  int ends[2];
  require(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) == 0, "make a socket");
  std::array<char, 256> message{};
  const auto pass = [&message](int from, int to) {
    return ::read(from, message.data(), message.size()) > 0 && ::write(to, message.data(), message.size()) > 0;
  };
  const Child echo = Child::fork([&] {
    while (pass(ends[1], ends[1])) {
    }
    return 0;
  });
  require(::write(ends[0], message.data(), message.size()) > 0, "write to the socket");
  return medianMicroseconds([&] { require(pass(ends[0], ends[0]), "echo"); });
}

// Every sign-off leaves a record that CEBR can fetch.
void fillQueue() {
  Terminal terminal;
  for (int item = 0; item < kItems; ++item) terminal.run("CESF");
  require(terminal.run("CEBR BENCH").fill("===>", "GET CSCS").press(Aid::enter).shows("00040"), "fill the queue");
}

double browseTurn() {
  EpiTermDetails details{};
  std::int16_t terminal = 0;
  require(_KOVA_EpiInitialize(EPI_VERSION_1_1) == EPI_OK &&
              _KOVA_EpiAddTerminal(nullptr, nullptr, nullptr, nullptr, nullptr, &details, &terminal) == EPI_OK,
          "add a terminal");
  std::array<Byte, 4096> screen{};
  const Loan loan(screen);
  const auto awaitScreen = [&] {
    for (EpiEvent event{}; event.Kind != EPI_EVENT_CONVERSE;) {
      event = {.Data = loan.address().raw(), .Size = screen.size()};
      const EpiResult result = _KOVA_EpiGetEvent(terminal, EPI_WAIT, &event);
      require((result == EPI_OK || result == EPI_MORE_EVENTS) && event.Kind <= EPI_EVENT_CONVERSE, "get a screen");
    }
  };

  constexpr std::string_view kStart = "'  CEBR BENCH";
  require(_KOVA_EpiStartTran(terminal, nullptr, kStart.data(), kStart.size()) == EPI_OK, "start CEBR");
  awaitScreen();
  bool forward = false;
  return medianMicroseconds([&] {
    forward = !forward;
    require(_KOVA_EpiReply(terminal, forward ? "8  " : "7  ", 3) == EPI_OK, "reply");
    awaitScreen();
  });
}

int measure() {
  const ScratchMachine machine;
  const double echo = socketEcho();
  const MonitorProcess monitor;
  fillQueue();
  const double turn = browseTurn();
  std::printf("CEBR turn: %.1f us, %.1f times a socket echo of %.1f us (at most %.0f)\n", turn, turn / echo, echo,
              kMostEchoes);
  return turn <= kMostEchoes * echo ? 0 : 1;
}

}  // namespace
}  // namespace kova::test

int main() { return kova::test::measure(); }
