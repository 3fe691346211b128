// How the record file manager's costs grow with the size of a file and of a transaction.
#include <sys/resource.h>

#include <random>
#include <stdexcept>

#include "bench/support/bench.h"
#include "platform/base/text.h"
#include "platform/filemgr/keyed_file.h"
#include "tests/support/machine.h"

namespace kova::filemgr {
namespace {

constexpr std::size_t kKeyLength = 8;

// Turns a bad status into an exception that nothing here catches, so a failed step ends the run
// instead of being timed.
void expect(FileStatus status) {
  if (status != FileStatus::ok) throw std::runtime_error(std::string(describe(status)));
}

// Fills a new file in one transaction.
void fill(KeyedFile& file, const std::string& name, std::size_t count, std::size_t length) {
  expect(KeyedFile::create(test::workPath(name), leadingKeyLayout(kKeyLength, length, Lengths::fixed)));
  expect(file.open(test::workPath(name)));
  Transaction transaction;
  // Each record starts with its number in eight digits, which is its key, and is padded to the
  // full length. The numbers differ, so no insert meets a duplicate key.
  for (std::size_t i = 0; i < count; ++i) expect(file.insert(asBytes(padded(decimalDigits(i, kKeyLength), length))));
  expect(transaction.commit());
}

long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // On Linux this is in kilobytes, and it is the highest value the process has reached, not the
  // present one.
  return usage.ru_maxrss;
}

double keyedRead(std::size_t count) {
  std::array<Byte, 80> record{};
  KeyedFile file;
  fill(file, "READ" + std::to_string(count), count, record.size());
  // The fixed seed gives each run the same series of keys. Taking them modulo `count` means that
  // each read finds a record.
  std::mt19937 random(1);
  return bench::medianMicroseconds(
      20'000, [&] { expect(file.read(asBytes(decimalDigits(random() % count, kKeyLength)), record).status); });
}

double load(std::size_t count) {
  constexpr std::size_t kDefinitionLength = 592;
  KeyedFile file;
  // Creating and opening the file and committing are timed along with the inserts.
  return bench::microsecondsOf([&] { fill(file, "LOAD" + std::to_string(count), count, kDefinitionLength); });
}

// The peak only rises, so the smaller import must come first, and both before all else.
double peakAfterImport(std::size_t megabytes) {
  constexpr std::size_t kPieceLength = 18000;
  KeyedFile file;
  // Whole records only: 1 MB is 1,048,576 / 18,000 = 58 records, and 15 MB is 873.
  fill(file, "IMPORT" + std::to_string(megabytes), (megabytes << 20) / kPieceLength, kPieceLength);
  return static_cast<double>(peakKilobytes());
}

int measure() {
  const test::ScratchMachine machine;
  bench::Report report("Keyed files");
  // Has a statement of its own because C++ leaves the order of a call's arguments open; as an
  // argument, the 15 MB import might run first and hide the smaller peak.
  const double smallPeak = peakAfterImport(1);
  report.ratioAtMost("peak memory of a 15 MB transaction, against 1 MB", peakAfterImport(15), smallPeak, 1.2, "KiB");
  report.ratioAtMost("keyed read among 100,000 records, against 100", keyedRead(100'000), keyedRead(100), 2);
  // Ten times the records should take about ten times as long, so 12 leaves a little room and
  // still catches growth with the square.
  report.ratioAtMost("loading 20,000 records, against 2,000", load(20'000), load(2'000), 12);
  return report.exitCode();
}

}  // namespace
}  // namespace kova::filemgr

int main() { return kova::filemgr::measure(); }
