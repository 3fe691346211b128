// What the package tests share: a system with one user, its files as lists of records, and the four movers.
#pragma once

#include <gmock/gmock.h>

#include <list>
#include <string>
#include <vector>

#include "common/package/record.h"
#include "kova/tables.h"
#include "tests/support/hosted/hosted_monitor.h"
#include "tests/support/machine.h"
#include "utility/pkgbase/commarea.h"

namespace kova::test {

using Texts = std::vector<std::string>;

// Relative to the work directory.
inline constexpr char kDefinitions[] = "DATA/RESDEFS.BTR";
inline constexpr char kScreens[] = "DATA/QRNMSFSC.BTR";
inline constexpr char kPackage[] = "DATA/QRNAEFIE.BTR";
inline constexpr char kBackup[] = "DATA/QRNAEFBU.BTR";

// The records of a keyed file whose keys begin so.
Texts recordsOf(std::string_view file, std::string_view prefix = {});
void addRecord(std::string_view file, ConstBytes record);
void eraseRecords(std::string_view file, std::string_view prefix);

// "GROUP A NAME 000" for each record of a package.
Texts keysOf(std::string_view package = kPackage);

// Changes the package's record that keysOf() calls so; then it is cut to `length`, or erased when that is 0.
void tamper(std::string_view key, const std::function<void(package::PackageRecord&)>& change,
            std::optional<std::size_t> length = {});

// Bytes that differ from place to place.
std::string contentOf(std::size_t size);
void addMap(Name<8> mapset, Name<8> map, std::size_t size = 100);

struct Move {
  std::string group = "TEST";
  char mode = QRN_MODE_MERGE;
  bool programs = true;
  bool data = true;
  bool conversion = false;
  bool signOn = false;
  bool tolerant = false;
  bool patternAsGroup = true;
  std::string package = "QRNAEFIE";
  std::string newGroup;
  std::string backup;
};

// The caller's texts, lent for as long as this lives.
class Lender {
 public:
  std::uint32_t operator()(std::string text);

 private:
  std::list<std::string> texts_;
  std::vector<Loan> loans_;
};

enum class Mover : std::uint8_t { client, monitor };

class Packages : public testing::Test {
 protected:
  Packages();

  QrnTableCaller caller(Name<8> user = "ADMIN", Name<8> password = "SECRET");
  std::uint16_t exportGroups(const Move& move = {});
  std::uint16_t importGroups(const Move& move = {});

  // PKGSAVE or PKGLOAD, by an external call: the result code and the insert. The monitor starts on first use.
  std::string run(std::string_view program, const Move& move = {});

  // Whether all went without complaint.
  bool save(Mover mover, const Move& move = {});
  bool load(Mover mover, const Move& move = {});

  // The log of the last table utility, and the lines that have come to queue CAEX since it was last read.
  static std::string log() { return readFile(workPath("tables.log")); }
  std::string report();

  HostedMonitor& monitor();

  Lender lend;

 private:
  QrnTransfer transferOf(const Move& move);

  std::optional<HostedMonitor> monitor_;
};

}  // namespace kova::test
