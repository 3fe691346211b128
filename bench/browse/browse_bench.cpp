// What one key-to-screen turn of CEBR costs through the presentation interface, against a Unix-socket echo.
#include "bench/support/bench.h"
#include "kova/epi.h"
#include "platform/far/far.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

using bench::require;

constexpr std::size_t kTurns = 5000;
constexpr double kMostEchoes = 15;
constexpr int kItems = 40;

// Every sign-off leaves a record that CEBR can fetch.
void fillQueue() {
  // Signing off kItems times gives CEBR 40 records to page through. The check for "00040" proves
  // that all of them arrived, so it must change together with kItems.
  Terminal terminal;
  for (int item = 0; item < kItems; ++item) terminal.run("CESF");
  require(terminal.run("CEBR BENCH").fill("===>", "GET CSCS").press(Aid::enter).shows("00040"), "fill the queue");
}

// Plays the terminal itself. The first screen is awaited outside the timing, and a turn then
// covers one reply and the wait for the screen that answers it.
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
      // Setting the whole event anew on each pass restores the full buffer size and clears Kind,
      // so nothing of the previous event decides the loop.
      event = {.Data = loan.address().raw(), .Size = screen.size()};
      const EpiResult result = _KOVA_EpiGetEvent(terminal, EPI_WAIT, &event);
      const bool ended = event.Kind == EPI_EVENT_TRANSACTION_ENDED || event.Kind == EPI_EVENT_TERMINAL_ENDED;
      require((result == EPI_OK || result == EPI_MORE_EVENTS) && !ended, "get a screen");
    }
  };

  constexpr std::string_view kStart = "'  CEBR BENCH";
  require(_KOVA_EpiStartTran(terminal, nullptr, kStart.data(), kStart.size()) == EPI_OK, "start CEBR");
  awaitScreen();
  bool forward = false;
  return bench::medianMicroseconds(kTurns, [&] {
    // The first byte of a reply is the key and the two blanks are the cursor address. Going
    // forward and back in turn keeps 5,000 turns inside a queue of 40 items.
    forward = !forward;
    require(_KOVA_EpiReply(terminal, forward ? "8  " : "7  ", 3) == EPI_OK, "reply");
    awaitScreen();
  });
}

int measure() {
  const ScratchMachine machine;
  const double echo = bench::unixSocketEcho();
  const MonitorProcess monitor;
  // Needs the running monitor, and must come before the browse, which would otherwise find no
  // records.
  fillQueue();
  bench::Report report("Screens");
  report.ratioAtMost("key-to-screen turn of CEBR, against a socket echo", browseTurn(), echo, kMostEchoes);
  return report.exitCode();
}

}  // namespace
}  // namespace kova::test

int main() { return kova::test::measure(); }
