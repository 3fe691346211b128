// What a page of the program list costs among 100,000 definitions, against one among 100.
#include "bench/support/bench.h"
#include "platform/base/text.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

constexpr unsigned kFew = 100;
constexpr unsigned kMany = 100'000;
constexpr std::size_t kTurns = 1000;
constexpr double kMostRatio = 1.5;

std::string programName(unsigned number) { return "Z" + decimalDigits(number, 6); }

// `from` is included and `to` is not, so the second call in measure starts at 100 without defining
// number 99 twice.
void definePrograms(unsigned from, unsigned to) {
  std::string text;
  for (unsigned number = from; number < to; ++number) text += "program " + programName(number) + '\n';
  define(text);
}

// Back and forth around one program.
double pageTurn(Terminal& terminal, unsigned around) {
  terminal.fill("Name . .", programName(around)).moveTo(terminal.find("Search")).press(Aid::enter);
  // Seeing the program after the one searched for shows that the list itself is up: for 50, the
  // check looks for 51.
  bench::require(terminal.shows(programName(around + 1)), "find the programs");
  bool forward = false;
  return bench::medianMicroseconds(kTurns, [&] {
    // Each page forward is undone by the next page back, so all 1,000 turns stay around the same
    // program.
    forward = !forward;
    terminal.press(forward ? Aid::pf8 : Aid::pf7);
  });
}

int measure() {
  const ScratchMachine machine;
  definePrograms(0, kFew);
  const MonitorProcess monitor;
  Terminal terminal;
  terminal.run("CEDA").type("2").press(Aid::enter);
  // Starting in the middle leaves programs on both sides, so either key has a page to show.
  const double amongFew = pageTurn(terminal, kFew / 2);
  // Must follow the first measurement. The same monitor and terminal serve both, so the number of
  // definitions is what differs between the two figures.
  definePrograms(kFew, kMany);
  const double amongMany = pageTurn(terminal, kMany / 2);

  bench::Report report("Definition screens");
  report.ratioAtMost("list page among 100,000 definitions / among 100", amongMany, amongFew, kMostRatio);
  return report.exitCode();
}

}  // namespace
}  // namespace kova::test

int main() { return kova::test::measure(); }
