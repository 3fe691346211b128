/*
 * Times work on the steady clock and sets the figures against limits. The two echo functions each
 * connect a pair of sockets and hand them to one routine, which forks a partner and returns the
 * median round trip as a baseline. Report prints a line as soon as its figure is known and
 * remembers a miss, which later becomes the exit code. A step that fails throws through require
 * and so ends the run.
 */
#include "bench/support/bench.h"

#include <fmt/core.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tests/support/child.h"

namespace kova::bench {
namespace {

constexpr std::size_t kEchoes = 20'000;

// Takes over both sockets and closes them. The partner is forked after they are connected, so it
// inherits its end.
double echoBetween(int near, int far) {
  std::array<char, 256> message{};
  const auto size = static_cast<ssize_t>(message.size());
  // A stream may hand over 256 bytes in pieces. MSG_WAITALL waits for all of them, so a short read
  // means that the other end has gone.
  const auto receive = [&](int end) { return ::recv(end, message.data(), message.size(), MSG_WAITALL) == size; };
  const auto send = [&](int end) { return ::write(end, message.data(), message.size()) == size; };

  const test::Child echo = test::Child::fork([&] {
    while (receive(far) && send(far)) {
    }
    return 0;
  });
  const double median = medianMicroseconds(kEchoes, [&] { require(send(near) && receive(near), "echo"); });
  ::close(near);
  ::close(far);
  return median;
}

}  // namespace

void require(bool succeeded, std::string_view what) {
  // `what` completes the sentence: "make a socket" becomes "cannot make a socket".
  if (!succeeded) throw std::runtime_error(fmt::format("cannot {}", what));
}

double microsecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double medianMicroseconds(std::size_t rounds, const std::function<void()>& round) {
  std::vector<double> times(rounds);
  for (double& time : times) time = microsecondsOf(round);
  std::ranges::sort(times);
  // Of an even number of rounds this is the upper of the two middle values: the third smallest of
  // 4. `rounds` must be at least 1, as an empty vector has no element to return.
  return times[times.size() / 2];
}

double unixSocketEcho() {
  int ends[2];
  require(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0, "make a socket");
  return echoBetween(ends[0], ends[1]);
}

double loopbackTcpEcho() {
  // The port is left at 0, so bind picks a free one and getsockname writes it into `place` for
  // connect to use.
  sockaddr_in place{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* const address = reinterpret_cast<sockaddr*>(&place);
  socklen_t length = sizeof place;
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  const int near = ::socket(AF_INET, SOCK_STREAM, 0);
  // The backlog completes the connection before accept is called, so one thread can connect first
  // and accept afterwards.
  require(::bind(listener, address, length) == 0 && ::listen(listener, 1) == 0 &&
              ::getsockname(listener, address, &length) == 0 && ::connect(near, address, length) == 0,
          "connect over loopback");
  const int far = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  const int on = 1;
  // Keeps small messages from being held back to be joined with later ones, which could add
  // waiting time to the baseline.
  for (const int end : {near, far}) ::setsockopt(end, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return echoBetween(near, far);
}

double residentMegabytes(int pid) {
  std::ifstream status(fmt::format("/proc/{}/status", pid));
  for (std::string word; status >> word;) {
    // The figure after the word is in kilobytes: 20480 gives 20. If the process has ended, no such
    // figure is found and the function throws.
    if (double kilobytes = 0; word == "VmRSS:" && status >> kilobytes) return kilobytes / 1024;
  }
  throw std::runtime_error("the process has gone");
}

Report::Report(std::string_view title) {
  fmt::print("{}\n", title);
  std::fflush(stdout);
}

void Report::atMost(std::string_view what, double figure, double limit, std::string_view unit) {
  print(what, fmt::format("{:.3g} {}", figure, unit), fmt::format("at most {:g} {}", limit, unit), figure <= limit);
}

void Report::ratioAtMost(std::string_view what, double figure, double base, double limit, std::string_view unit) {
  // The test uses the exact values, not the printed ones: with a limit of 4, a ratio of 4.004
  // prints as 4.00x and is still missed.
  print(what, fmt::format("{:.2f}x ({:.1f} / {:.1f} {})", figure / base, figure, base, unit),
        fmt::format("at most {:g}x", limit), figure <= limit * base);
}

void Report::ratioAtLeast(std::string_view what, double figure, double base, double limit, std::string_view unit) {
  print(what, fmt::format("{:.2f}x ({:.0f} / {:.0f} {})", figure / base, figure, base, unit),
        fmt::format("at least {:g}x", limit), figure >= limit * base);
}

void Report::print(std::string_view what, std::string_view figure, std::string_view limit, bool met) {
  fmt::print("  {:<56} {:<36} {}{}\n", what, figure, limit, met ? "" : "  MISSED");
  // Text left in the buffer would be copied into a child forked later and could be printed twice.
  std::fflush(stdout);
  missed_ = missed_ || !met;
}

}  // namespace kova::bench
