// What the benchmarks share: timing, the baselines that figures are ratios of, and the report. One thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace kova::bench {

// Ends the benchmark with a message unless a step that it depends on succeeded.
void require(bool succeeded, std::string_view what);

double microsecondsOf(const std::function<void()>& work);
double medianMicroseconds(std::size_t rounds, const std::function<void()>& round);

// The median round trip of 256 bytes to another process and back. They fork, so they go before the first
// external call.
double unixSocketEcho();
double loopbackTcpEcho();

double residentMegabytes(int pid);

// Prints each figure beside its limit.
class Report {
 public:
  explicit Report(std::string_view title);

  void atMost(std::string_view what, double figure, double limit, std::string_view unit);

  // The ratio of `figure` to `base`, both in `unit`.
  void ratioAtMost(std::string_view what, double figure, double base, double limit, std::string_view unit = "us");
  void ratioAtLeast(std::string_view what, double figure, double base, double limit, std::string_view unit);

  // 0 when every figure met its limit.
  [[nodiscard]] int exitCode() const { return missed_ ? 1 : 0; }

 private:
  void print(std::string_view what, std::string_view figure, std::string_view limit, bool met);

  bool missed_ = false;
};

}  // namespace kova::bench
