// Export and import take time in proportion to what they move, and memory that does not depend on it.
#include <sys/resource.h>

#include <filesystem>

#include "bench/support/bench.h"
#include "common/package/layout.h"
#include "kova/tables.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace kova::bench {
namespace {

void exportAndImport(Name<8> group) {
  const std::string path = test::workPath(std::string(group.text()) + ".PKG") + '\0';
  require(filemgr::KeyedFile::create(path.c_str(), package::packageLayout(), filemgr::CreateMode::replace) ==
              filemgr::FileStatus::ok,
          "creating a package");
  const Loan loan(asBytes(path));
  QrnTableCaller caller{.password = "SECRET"};
  copyPadded(bytesOf(caller.userId), asBytes("ADMIN"));
  QrnTransfer transfer{.packageFile = loan.address().raw(), .withDataFiles = 1, .mode = QRN_MODE_REPLACE};
  copyBytes(bytesOf(transfer.group), bytesOf(group));
  const ExpRequest save{caller, transfer};
  require(_QrnExport(&save) == 0, "the export");
  const ImpRequest restore{caller, transfer};
  require(_QrnImport(&restore) == 0, "the import");
}

// Each group is added just before its turn, so that the smaller is not slowed by the larger.
double millisecondsFor(int count) {
  const std::string group = "G" + std::to_string(count);
  std::string definitions = "group " + group + '\n';
  for (int i = 0; i < count; ++i) definitions += "tsqueue " + std::to_string(count + i) + '\n';
  test::define(definitions);
  return medianMicroseconds(3, [&] { exportAndImport(Name<8>(group)); }) / 1000;
}

// The most that this process has held so far.
double peakMegabytesAfter(std::uintmax_t fileSize) {
  const std::string path = test::workPath("DATA/STOCK.BTR");
  test::writeFile(path, "");
  std::filesystem::resize_file(path, fileSize);
  exportAndImport("TEST");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

int run() {
  const test::ScratchMachine machine;
  test::defineUser("ADMIN", "SECRET");
  test::define("file STOCK");

  Report report("Resource packages");
  const double small = peakMegabytesAfter(1'000'000);
  report.ratioAtMost("memory for a data file of 15 MB, against 1 MB", peakMegabytesAfter(15'000'000), small, 1.2, "MB");
  const double few = millisecondsFor(2'000);
  report.ratioAtMost("moving 20,000 definitions, against 2,000", millisecondsFor(20'000), few, 12, "ms");
  return report.exitCode();
}

}  // namespace
}  // namespace kova::bench

int main() { return kova::bench::run(); }
