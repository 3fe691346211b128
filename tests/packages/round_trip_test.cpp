// What both exporters and both importers must do alike.
#include <filesystem>

#include "common/package/files.h"
#include "common/resdefs/conversion_entries.h"
#include "common/resdefs/terminal_definitions.h"
#include "platform/filemgr/keyed_file.h"
#include "platform/files/file.h"
#include "tests/packages/fixture.h"

namespace kova::test {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using package::PackageRecord;
using resdefs::Kind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The first bytes of the keys that defineEverything() adds.
constexpr std::string_view kKeys[] = {"CFC", "FSTOCK", "OBIG", "OEMPTY", "OTWOMAPS", "PBIG", "TBOTH"};

void defineEverything() {
  define("program BIG\nprogram EMPTY type=data\ntransaction BIG program=BIG\nprogram TWOMAPS type=mapset\nfile STOCK");
  // The sizes are chosen around pieces of 18000 bytes: 36005 makes two full pieces and one of 5,
  // while an empty file makes none. STOCK with 20000 needs a second piece.
  writeFile(workPath("BIG.DLL"), contentOf(36005));
  writeFile(workPath("EMPTY.DAT"), "");
  writeFile(workPath("DATA/STOCK.BTR"), contentOf(20000));
  addMap("TWOMAPS", "ONE");
  addMap("TWOMAPS", "TWO", kMaxScreenRecordSize);

  // The terminal and the connection share this key, so both are found under TBOTH. Code that takes
  // a key for unique would lose one of them.
  const ResDefKey both = resdefs::makeKey(Kind::terminal, "BOTH", "TEST");
  define(resdefs::recordOf(resdefs::TerminalDefinition{.key = both,
                                                       .isModel = resdefs::YesNo::yes,
                                                       .variant = resdefs::Variant::terminal,
                                                       .level = resdefs::Level::currentTerminal,
                                                       .priority = 200}));
  define(resdefs::recordOf(resdefs::ConnectionDefinition{.key = both,
                                                         .linkType = LinkType::appc,
                                                         .variant = resdefs::Variant::connection,
                                                         .level = resdefs::Level::current}));
  resdefs::ConversionSelection selection{.key = {Kind::conversion, "FC", "STOCK", "001", ""}, .fields = {.count = 100}};
  // Index 99 is the last of the 100 entries that the count announces. An exporter or importer that
  // stops short of the full table would lose it.
  selection.fields.definitions[99] = {resdefs::ConvDataType::packed, 990, 10};
  define(resdefs::recordOf(selection));
}

// Without the description of a module, which only an export fills in.
Texts definitions() {
  Texts all;
  for (const std::string_view key : kKeys) {
    for (std::string record : recordsOf(kDefinitions, key)) {
      // The cut is made on both sides of the comparison, so the rest of a program's record is
      // still compared byte for byte.
      if (key.starts_with('O')) record.erase(offsetof(resdefs::ProgramDefinition, file), sizeof(resdefs::ProgramFile));
      all.push_back(record);
    }
  }
  // Two records can share a key, as those of BOTH do, so the comparison must not depend on the
  // order in which they come back.
  std::ranges::sort(all);
  return all;
}

// The parameters are the exporter and the importer, in that order. All four combinations run, so a
// package written by one side is also read by the other.
class Pairs : public Packages, public testing::WithParamInterface<std::tuple<Mover, Mover>> {};

TEST_P(Pairs, BringBackDefinitionsMapsAndFilesAsTheyWere) {
  const auto [exporter, importer] = GetParam();
  defineEverything();
  // An old time shows whether the import restores it: a module stamped with the moment of the
  // import would be about 1000 hours off. The time is read back afterwards, in the form in which
  // the file system keeps it.
  fs::last_write_time("BIG.DLL", fs::last_write_time("BIG.DLL") - std::chrono::hours(1000));
  const auto written = fs::last_write_time("BIG.DLL");
  const Texts original = definitions();
  const Texts maps = recordsOf(kScreens, "TWOMAPS");

  ASSERT_TRUE(save(exporter, {.conversion = true})) << log() << report();
  std::vector<std::size_t> lengths;
  for (const std::string& record : recordsOf(kPackage, "TEST    ABIG")) lengths.push_back(record.size());
  // A record has 46 bytes before its data. The definition takes 46 + 592 = 638, a full piece 46 +
  // 18000 = 18046, and the last one 46 + 5 = 51.
  EXPECT_THAT(lengths, ElementsAre(638, 18046, 18046, 51));
  // The length of the data stands at offset 44, just before the data. The two exporters give
  // different lengths for the same kind of definition, and both importers have to accept either.
  EXPECT_EQ(recordIn<Le16>(asBytes(recordsOf(kPackage, "TEST    DBIG").at(0)).subspan(44))->value(),
            exporter == Mover::client ? 571 : 592);

  // Everything that was exported is removed first, so whatever the first load brings back can have
  // come from the package alone.
  for (const std::string_view key : kKeys) eraseRecords(kDefinitions, key);
  eraseRecords(kScreens, "TWOMAPS");
  for (const char* file : {"BIG.DLL", "EMPTY.DAT", "DATA/STOCK.BTR"}) fs::remove(file);

  // The second time, everything is there already.
  for (int time = 1; time <= 2; ++time) {
    const bool quiet = load(importer, {.conversion = true});
    // On the second pass the monitor warns of each replacement, while the client stays quiet both
    // times.
    EXPECT_EQ(quiet, time == 1 || importer == Mover::client) << log() << report();
    // The records are gathered by key, so a second load that added copies instead of replacing
    // would make this list longer.
    EXPECT_TRUE(definitions() == original) << time;
    EXPECT_TRUE(recordsOf(kScreens, "TWOMAPS") == maps);
    EXPECT_TRUE(readFile("BIG.DLL") == contentOf(36005));
    EXPECT_TRUE(readFile("DATA/STOCK.BTR") == contentOf(20000));
    EXPECT_TRUE(fs::exists("EMPTY.DAT"));
    EXPECT_LT(abs(fs::last_write_time("BIG.DLL") - written), std::chrono::seconds(2));
  }
}

INSTANTIATE_TEST_SUITE_P(All, Pairs,
                         testing::Combine(testing::Values(Mover::client, Mover::monitor),
                                          testing::Values(Mover::client, Mover::monitor)));

class Exporters : public Packages, public testing::WithParamInterface<Mover> {};

TEST_P(Exporters, LeaveNothingOfAnEarlierExportBehind) {
  defineEverything();
  save(GetParam());
  writeFile("BIG.DLL", "small");
  writeFile("DATA/STOCK.BTR", "small");
  eraseRecords(kScreens, "TWOMAPS TWO");
  save(GetParam());
  // The first export had pieces up to BIG 003 and STOCK 002, and a second map. None of them may
  // outlast the shrunken files, or an import would append old bytes to the new ones. The empty
  // module has its definition, 000, and no piece.
  EXPECT_THAT(keysOf(), ElementsAre("TEST A BIG 000", "TEST A BIG 001", "TEST A EMPTY 000", "TEST A TWOMAPS 000",
                                    "TEST C TWOMAPS 001", "TEST D BIG 000", "TEST E STOCK 000", "TEST G BOTH 000",
                                    "TEST G BOTH 001", "TEST M STOCK 001"));
}

TEST_P(Exporters, CarryNoPartOfAFileThatIsTooLong) {
  define("program HUGE\nfile HUGE");
  for (const char* file : {"HUGE.DLL", "DATA/HUGE.BTR"}) {
    writeFile(workPath(file), "");
    // Sequence numbers have three digits and 000 is the definition, which leaves 999 pieces of
    // 18000 bytes. One byte more would need piece 1000. Resizing sets the length without writing
    // the contents.
    fs::resize_file(file, 999 * 18000 + 1);
  }
  if (GetParam() == Mover::client) {
    // Each of these exports leaves out the other kind of file, so each result belongs to one file:
    // 0x0207 to the module and 0x0208 to the data file.
    EXPECT_EQ(exportGroups({.data = false}), 0x0207);
    EXPECT_EQ(exportGroups({.programs = false}), 0x0208);
    EXPECT_EQ(exportGroups({.tolerant = true}), 0);
  } else {
    EXPECT_THAT(run("PKGSAVE"), HasSubstr("1305"));
    EXPECT_THAT(report(), testing::AllOf(HasSubstr("QRN1322W"), HasSubstr("QRN1332E"), Not(HasSubstr("QRN1343I"))));
  }
  // Even the tolerant export keeps just the definitions: a file that does not fit is left out
  // whole and not cut off at the limit.
  EXPECT_THAT(keysOf(), ElementsAre("TEST A HUGE 000", "TEST E HUGE 000"));
  EXPECT_EQ(recordsOf(kPackage).at(0).at(91 + 25), 'I');
}

INSTANTIATE_TEST_SUITE_P(Both, Exporters, testing::Values(Mover::client, Mover::monitor));

struct Damage {
  std::string_view what;
  std::string_view key;
  std::function<void(PackageRecord&)> change;
  // The new size of the record. Without a value the size stays, and 0 takes the record out, which
  // is how the gaps below are made.
  std::optional<std::size_t> length;
  std::uint16_t clientResult;
  std::string_view monitorSays;
};

auto naming(Name<12> member) {
  // The name is captured by value, because the function is called long after the argument has
  // gone.
  return [member](PackageRecord& record) { record.member = member; };
}

auto leadingTo(const std::string& path) {
  // The first piece of a data file opens with the path it is to be written to, so overwriting the
  // start of the data redirects the file.
  return [path](PackageRecord& record) { copyBytes(record.data, bytesOf(package::DataPath(path))); };
}

// The largest number that 16 bits hold, far more than the record has behind its 46 leading bytes.
void overlong(PackageRecord& record) { record.dataLength = 65535; }
void untouched(PackageRecord&) {}

class Importers : public Packages, public testing::WithParamInterface<Mover> {
 protected:
  static std::set<fs::path> filesBelow(const fs::path& directory) {
    // The iterator does not follow links to directories, so way-out, which points back to the
    // parent, cannot send it round in circles. A set makes two listings comparable whatever their
    // order.
    return {fs::recursive_directory_iterator(directory), fs::recursive_directory_iterator()};
  }
};

TEST_P(Importers, TakeNoHarmFromAHostileOrDamagedPackage) {
  // The work directory proper is "inner", so that what escapes from it can be seen.
  defineEverything();
  fs::create_directory("inner");
  for (const char* name : {"DATA", "EMPTY.DAT"}) fs::rename(name, "inner/"s + name);
  fs::create_directory_symlink("inner/DATA", "DATA");
  // A path through this link looks as if it stayed inside the work directory, but ends in the
  // directory above.
  fs::create_directory_symlink("..", "inner/way-out");
  const std::string outer = workDirectory();
  fs::current_path("inner");
  if (GetParam() == Mover::monitor) monitor();
  setenv("KOVAWRK", (outer + "/inner").c_str(), 1);

  // In the client's results the low byte is the class: 07 for a module, 08 for a data file, 01 for
  // the package. The map's length agrees with its record, 46 + 18000 = 18046, so comparing the two
  // does not find that damage.
  const Damage damages[] = {
      {"a directory in a module's name", "TEST A BIG 001", naming("..\\X.DLL"), {}, 0x0107, "QRN1321E"},
      {"a data file above", "TEST M STOCK 001", leadingTo("..\\X.BTR"), {}, 0x0108, "QRN1331E"},
      {"a data file behind a link", "TEST M STOCK 001", leadingTo("way-out/X.BTR"), {}, 0x0108, "QRN1331E"},
      {"a data file anywhere", "TEST M STOCK 001", leadingTo(outer + "/X.BTR"), {}, 0x0108, "QRN1331E"},
      {"the settings as a module", "TEST A BIG 001", naming("kova.toml"), {}, 0x0107, "QRN1321E"},
      {"the settings as a data file", "TEST M STOCK 001", leadingTo("kova.toml"), {}, 0x0108, "QRN1331E"},
      {"the definitions", "TEST M STOCK 001", leadingTo(kDefinitions), {}, 0x0108, "QRN1331E"},
      {"their journal", "TEST M STOCK 001", leadingTo(kDefinitions + "-journal"s), {}, 0x0108, "QRN1331E"},
      {"a module's length", "TEST A BIG 002", overlong, {}, 0x0201, "QRN1323W"},
      {"a data file's length", "TEST M STOCK 002", overlong, {}, 0x0201, "QRN1333E"},
      {"a piece cut short", "TEST A BIG 002", untouched, 100, 0x0201, "QRN1323W"},
      {"a map's length", "TEST C TWOMAPS 002", [](auto& map) { map.dataLength = 18000; }, 18046, 0x0201, "result 1315"},
      {"a gap", "TEST A BIG 002", untouched, 0, 0x0207, "QRN1323W"},
      {"no last piece", "TEST A BIG 003", untouched, 0, 0x0207, "QRN1323W"},
      {"no first piece", "TEST A BIG 001", untouched, 0, 0x0207, "result 1315"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    writeFile("./BIG.DLL", contentOf(36005));
    writeFile("DATA/STOCK.BTR", contentOf(20000));
    // A fresh export in each round undoes the damage of the round before. The files become "old"
    // after it, so that a later change to them shows.
    ASSERT_EQ(exportGroups({.mode = QRN_MODE_REPLACE}), 0) << log();
    tamper(damage.key, damage.change, damage.length);
    writeFile("./BIG.DLL", "old");
    writeFile("DATA/STOCK.BTR", "old");
    const Texts before = recordsOf(kDefinitions);
    const auto files = filesBelow(outer);

    if (GetParam() == Mover::client) {
      EXPECT_EQ(importGroups({.mode = QRN_MODE_REPLACE}), damage.clientResult) << log();
      // The client must leave the definitions untouched when it refuses a package. The monitor is
      // not held to that here, but must report the damage.
      EXPECT_TRUE(recordsOf(kDefinitions) == before);
    } else {
      run("PKGLOAD");
      EXPECT_THAT(report(), HasSubstr(damage.monitorSays));
    }
    // The listing covers the outer directory too, so a file that escaped and a temporary file left
    // behind would both show. Names are compared here; the contents of the damaged file are
    // checked below.
    EXPECT_EQ(filesBelow(outer), files);
    if (damage.key.starts_with("TEST A")) {
      EXPECT_EQ(readFile("BIG.DLL"), "old");
    } else if (damage.key.starts_with("TEST M")) {
      EXPECT_EQ(readFile("DATA/STOCK.BTR"), "old");
    }
  }
}

TEST_P(Importers, ReplaceADataFileOnlyOnceItIsClosed) {
  define("file STOCK path=LINK.BTR");
  writeFile(workPath("DATA/STOCK.BTR"), "packed");
  fs::create_symlink("DATA/STOCK.BTR", "LINK.BTR");
  ASSERT_EQ(exportGroups(), 0);
  // The export holds "packed", which cannot be opened as a keyed file. A copy of the package can,
  // and its keys show afterwards whether anything was replaced.
  fs::copy_file(kPackage, "DATA/STOCK.BTR", fs::copy_options::overwrite_existing);
  if (GetParam() == Mover::monitor) monitor();

  filemgr::KeyedFile inUse;
  ASSERT_EQ(inUse.open(workPath("DATA/STOCK.BTR")), filemgr::FileStatus::ok);
  load(GetParam());
  EXPECT_THAT(GetParam() == Mover::client ? log() : report(),
              HasSubstr(GetParam() == Mover::client ? "QRN1431E" : "QRN1331E"));
  EXPECT_EQ(importGroups({.mode = QRN_MODE_DELETE}), 0x0108);
  EXPECT_EQ(keysOf("DATA/STOCK.BTR"), keysOf());

  inUse.close();
  // A journal belongs to the file it was written for. Once the import has put new contents in
  // place, the old journal must be gone as well.
  writeFile("DATA/STOCK.BTR-journal", "of a killed writer");
  load(GetParam());
  // The definition names LINK.BTR, but the new contents must arrive in the file that the link
  // points to.
  EXPECT_EQ(readFile("DATA/STOCK.BTR"), "packed");
  EXPECT_FALSE(fs::exists("DATA/STOCK.BTR-journal"));
}

TEST_P(Importers, KeepTheFilesOfNeighbouringRecordsApart) {
  define("program ABCD\ntransaction ABCD program=ABCD\nfile ONE path=SAME.DAT\nfile TWO path=SAME.DAT\nfile TAIL");
  writeFile(workPath("ABCD.DLL"), "module");
  writeFile(workPath("SAME.DAT"), "once");
  writeFile(workPath("DATA/TAIL.BTR"), contentOf(20000));
  ASSERT_EQ(exportGroups(), 0);
  // Sorted by name, ONE 001 is now followed directly by TAIL 002. The numbers run on although the
  // file has changed, so an importer that looks at the number alone would join the two.
  tamper("TEST M TAIL 001", untouched, 0);
  // Loose files work the other way round: the names differ, but both records lead to LOOSE.DLL and
  // carry one byte each, so the result must be "FS".
  for (const auto& [name, seq] : {std::pair("FIRST", "001"), {"SECOND", "002"}}) {
    addRecord(kPackage, PackageRecord{{{"TEST", package::PackageKind::looseFile, Name<20>(name)}, Name<3>(seq)},
                                      "LOOSE.DLL",
                                      1,
                                      {static_cast<Byte>(name[0])}}
                            .stored());
  }
  eraseRecords(kDefinitions, "PABCD");

  load(GetParam());
  EXPECT_EQ(readFile("ABCD.DLL"), "module");
  // The transaction has the same name as the program, and its record must still be taken as a
  // definition after the module has been read.
  EXPECT_EQ(recordsOf(kDefinitions, "PABCD").size(), 1);
  // Two definitions lead to this file and both carry its contents, so it must be written anew the
  // second time and not extended to "onceonce".
  EXPECT_EQ(readFile("SAME.DAT"), "once");
  EXPECT_EQ(readFile("DATA/TAIL.BTR").size(), 20000);
  EXPECT_EQ(readFile("LOOSE.DLL"), "FS");
}

INSTANTIATE_TEST_SUITE_P(Both, Importers, testing::Values(Mover::client, Mover::monitor));

}  // namespace
}  // namespace kova::test
