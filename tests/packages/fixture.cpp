/*
 * Prepares package files and moves groups between them by two routes: the table functions called
 * as a client, and the programs run in a hosted monitor. forEach() is the scan behind listing,
 * erasing and tampering. A Move describes a transfer for both routes; transferOf() and run()
 * translate it into what each one takes.
 */
#include "tests/packages/fixture.h"

#include <filesystem>
#include <random>

#include "common/package/layout.h"
#include "platform/base/text.h"

namespace kova::test {
namespace {

using filemgr::FileStatus;
using filemgr::KeyedFile;
using package::PackageRecord;

// Reads the whole file and calls the visitor for records that start with the prefix; an empty
// prefix fits them all. The record lies in a buffer that the next read fills again, so a visitor
// copies what it wants to keep. It may erase the current record, and the scan goes on from there.
void forEach(std::string_view path, std::string_view prefix, const std::function<void(KeyedFile&, Bytes)>& visit) {
  KeyedFile file;
  ASSERT_EQ(file.open(workPath(path)), FileStatus::ok);
  std::vector<Byte> buffer(filemgr::kMaxRecordLength);
  for (auto found = file.readFirst(buffer); found; found = file.readNext(buffer)) {
    if (asText(found.record).starts_with(prefix)) visit(file, found.record);
  }
}

// A record without a group gives a text that begins with a blank, such as " F NAME 000".
std::string keyText(ConstBytes record) {
  const auto& key = *recordIn<package::PackageKey>(record);
  return std::string(key.resource.group.text()) + ' ' + static_cast<char>(key.resource.kind) + ' ' +
         std::string(key.resource.name.text()) + ' ' + std::string(key.seq.view());
}

void setName(char (&field)[8], std::string_view text) { copyPadded(bytesOf(field), asBytes(text)); }

resdefs::YesNo yesNo(bool yes) { return yes ? resdefs::YesNo::yes : resdefs::YesNo::no; }

}  // namespace

Texts recordsOf(std::string_view file, std::string_view prefix) {
  Texts records;
  forEach(file, prefix, [&](KeyedFile&, Bytes record) { records.emplace_back(asText(record)); });
  return records;
}

void addRecord(std::string_view path, ConstBytes record) {
  KeyedFile file;
  ASSERT_EQ(file.open(workPath(path)), FileStatus::ok);
  ASSERT_EQ(file.insert(record), FileStatus::ok);
}

void eraseRecords(std::string_view path, std::string_view prefix) {
  forEach(path, prefix, [](KeyedFile& file, Bytes) { EXPECT_EQ(file.erase(), FileStatus::ok); });
}

Texts keysOf(std::string_view package) {
  Texts keys;
  forEach(package, {}, [&](KeyedFile&, Bytes record) { keys.push_back(keyText(record)); });
  return keys;
}

void tamper(std::string_view key, const std::function<void(PackageRecord&)>& change,
            std::optional<std::size_t> length) {
  PackageRecord record{};
  std::size_t present = 0;
  forEach(kPackage, {}, [&](KeyedFile& file, Bytes bytes) {
    if (keyText(bytes) != key) return;
    // The length copied also tells whether the key was found, since it stays 0 otherwise.
    present = copyBytes(bytesOf(record), bytes);
    EXPECT_EQ(file.erase(), FileStatus::ok);
  });
  ASSERT_NE(present, 0) << key;
  change(record);
  // The changed record is inserted after the scan, which therefore cannot meet it again, even
  // under a new key. An absent length also differs from 0, so the record then keeps its old size;
  // a given 0 leaves it erased.
  if (length != 0) addRecord(kPackage, bytesOf(record).first(length.value_or(present)));
}

std::string contentOf(std::size_t size) {
  std::string content(size, '\0');
  // The size is the seed, so equal sizes give equal bytes in every run.
  std::ranges::generate(content, [random = std::minstd_rand(size)]() mutable { return static_cast<char>(random()); });
  return content;
}

void addMap(Name<8> mapset, Name<8> map, std::size_t size) {
  // The size is that of the whole record: of 100 bytes, 16 are the two names and 84 are content.
  // It must be at least 16.
  addRecord(kScreens, asBytes(std::string(mapset.view()) + std::string(map.view()) + contentOf(size - 16)));
}

std::uint32_t Lender::operator()(std::string text) {
  if (text.empty()) return 0;
  // A list keeps its strings in place as it grows, so addresses lent earlier stay valid. The added
  // zero byte lies within the lent range, and the receiver finds the end of the text there.
  return loans_.emplace_back(asBytes(texts_.emplace_back(std::move(text) + '\0'))).address().raw();
}

// PKGLOAD puts modules into the current directory, as `kova start` has it.
Packages::Packages() {
  defineUser("ADMIN", "SECRET");
  std::filesystem::current_path(workDirectory());
  for (const char* path : {kPackage, kBackup}) {
    EXPECT_EQ(KeyedFile::create(workPath(path), package::packageLayout()), FileStatus::ok);
  }
}

QrnTableCaller Packages::caller(Name<8> user, Name<8> password) {
  QrnTableCaller caller{.logFile = lend(workPath("tables.log"))};
  setName(caller.userId, user.view());
  setName(caller.password, password.view());
  return caller;
}

QrnTransfer Packages::transferOf(const Move& move) {
  // An empty package name becomes address 0, not the name of a file called ".BTR".
  QrnTransfer transfer{.packageFile = lend(move.package.empty() ? "" : move.package + ".BTR"),
                       .withPrograms = move.programs,
                       .withDataFiles = move.data,
                       .withConversion = move.conversion,
                       .withSignOn = move.signOn,
                       .tolerant = move.tolerant,
                       .mode = move.mode};
  setName(transfer.group, move.group);
  return transfer;
}

std::uint16_t Packages::exportGroups(const Move& move) {
  ExpRequest request{caller(), transferOf(move)};
  setName(request.newGroup, move.newGroup);
  return _QrnExport(&request);
}

std::uint16_t Packages::importGroups(const Move& move) {
  // The backup is lent as it stands, without the ".BTR" that the package name gets.
  const ImpRequest request{caller(), transferOf(move), lend(move.backup)};
  return _QrnImport(&request);
}

std::string Packages::run(std::string_view program, const Move& move) {
  monitor();
  package::PackageCommarea area{.packageName = Name<8>(move.package),
                                .groupPattern = Name<8>(move.group),
                                .withSignon = yesNo(move.signOn),
                                .withConversion = yesNo(move.conversion),
                                .patternAsGroup = yesNo(move.patternAsGroup),
                                .withFileData = yesNo(move.data)};
  const CallResult result = call(program, asText(bytesOf(area)));
  EXPECT_EQ(result.code, 0) << result.abendCode;
  copyBytes(bytesOf(area), asBytes(result.commarea));
  // With an empty insert the trimming leaves the bare code. save() and load() compare with exactly
  // "0000", so a code followed by an insert counts as a complaint.
  return std::string(trimmed(std::string(area.resultCode.view()) + ' ' + std::string(area.resultInsert.text())));
}

bool Packages::save(Mover mover, const Move& move) {
  return mover == Mover::client ? exportGroups(move) == 0 : run("PKGSAVE", move) == "0000";
}

bool Packages::load(Mover mover, const Move& move) {
  return mover == Mover::client ? importGroups(move) == 0 : run("PKGLOAD", move) == "0000";
}

std::string Packages::report() {
  std::string lines;
  monitor().run([&](command::Task& task) {
    // Reading removes the lines, so the next report starts after them. Any condition, such as the
    // end of the queue, ends the loop.
    for (Name<80> line; task.readTransient("CAEX", line, command::kAnyCondition).ok();) {
      lines += std::string(line.text()) + '\n';
    }
  });
  return lines;
}

HostedMonitor& Packages::monitor() { return monitor_ ? *monitor_ : monitor_.emplace(); }

}  // namespace kova::test
