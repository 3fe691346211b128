// How the record file manager's costs grow with the size of a file and of a transaction.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/base/text.h"
#include "platform/filemgr/keyed_file.h"
#include "tests/support/machine.h"

namespace kova::filemgr {
namespace {

constexpr std::size_t kKeyLength = 8;

void expect(FileStatus status) {
  if (status != FileStatus::ok) throw std::runtime_error(std::string(describe(status)));
}

double microsecondsOf(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Fills a new file in one transaction.
void fill(KeyedFile& file, const std::string& name, std::size_t count, std::size_t length) {
  expect(KeyedFile::create(test::workPath(name), leadingKeyLayout(kKeyLength, length, Lengths::fixed)));
  expect(file.open(test::workPath(name)));
  Transaction transaction;
  for (std::size_t i = 0; i < count; ++i) expect(file.insert(asBytes(padded(decimalDigits(i, kKeyLength), length))));
  expect(transaction.commit());
}

long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double keyedRead(std::size_t count) {
  std::array<Byte, 80> record{};
  KeyedFile file;
  fill(file, "READ" + std::to_string(count), count, record.size());
  std::mt19937 random(1);
  std::vector<double> times(20'000);
  for (double& time : times) {
    const std::string key = decimalDigits(random() % count, kKeyLength);
    time = microsecondsOf([&] { expect(file.read(asBytes(key), record).status); });
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

double load(std::size_t count) {
  constexpr std::size_t kDefinitionLength = 592;
  KeyedFile file;
  return microsecondsOf([&] { fill(file, "LOAD" + std::to_string(count), count, kDefinitionLength); });
}

// The peak only rises, so the smaller import must come first, and both before all else.
double peakAfterImport(std::size_t megabytes) {
  constexpr std::size_t kPieceLength = 18000;
  KeyedFile file;
  fill(file, "IMPORT" + std::to_string(megabytes), (megabytes << 20) / kPieceLength, kPieceLength);
  return static_cast<double>(peakKilobytes());
}

bool compare(const char* what, const char* unit, double (*measure)(std::size_t), std::size_t small, std::size_t large,
             double limit) {
  const double base = measure(small);
  const double grown = measure(large);
  std::printf("%s, %zu against %zu: %.1f / %.1f %s = %.2fx (at most %.2fx)\n", what, large, small, grown, base, unit,
              grown / base, limit);
  return grown / base <= limit;
}

}  // namespace
}  // namespace kova::filemgr

int main() {
  using namespace kova::filemgr;
  const kova::test::ScratchMachine machine;
  bool met = compare("peak memory by megabytes in one transaction", "KiB", peakAfterImport, 1, 15, 1.2);
  met &= compare("keyed read by records in the file", "us", keyedRead, 100, 100'000, 2);
  met &= compare("load by records in one transaction", "us", load, 2'000, 20'000, 12);
  return met ? 0 : 1;
}
