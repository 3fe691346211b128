// _QrnExport, _QrnImport and _QrnSetTableField.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "common/resdefs/conversion_entries.h"
#include "common/resdefs/terminal_definitions.h"
#include "platform/filemgr/keyed_file.h"
#include "tests/packages/fixture.h"

namespace kova::test {
namespace {

using namespace std::string_literals;
using std::filesystem::exists;
using testing::Contains;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class SetField : public Packages {
 protected:
  StfRequest request(char kind, Name<8> name, std::uint16_t field, const std::string& value) {
    // The value gets a terminating zero and goes through lend(), since the request holds a pointer
    // that has to stay valid after this function returns.
    StfRequest request{.caller = caller(), .value = lend(value + '\0'), .fieldNumber = field, .kind = kind};
    copyBytes(bytesOf(request.group), asBytes("TEST    "));
    copyBytes(bytesOf(request.name), bytesOf(name));
    return request;
  }

  std::uint16_t set(char kind, Name<8> name, std::uint16_t field, const std::string& value) {
    const StfRequest made = request(kind, name, field, value);
    // These tables go through the short entry name, while the tests further down call
    // _QrnSetTableField, so both entries are exercised.
    return _QRNSTF(&made);
  }
};

TEST_F(SetField, StoresEachTypeOfValueAndNothingElse) {
  define("system SET\nterminal BOTH");
  // This connection has the same key as the terminal. Kind T must change the first record and kind
  // % the second, which `which` tells apart.
  define(resdefs::recordOf(resdefs::ConnectionDefinition{
      .key = resdefs::makeKey(resdefs::Kind::terminal, "BOTH", "TEST"), .variant = resdefs::Variant::connection}));
  const struct {
    char kind;
    Name<8> name;
    std::uint16_t field;
    std::string value;
    std::string_view key;
    std::size_t which;
    std::size_t offset;
    std::string stored;
  } cases[] = {
      {'Z', "", 12, "99", "ZSET", 0, 93, "\x63\0"s},
      {'Z', "", 1, "  42", "ZSET", 0, 21, "\x2A\0\0\0"s},
      {'Z', "", 21, "MMDDYY", "ZSET", 0, 97, "MMDDYY"},
      {'T', "BOTH", 403, "PRN", "TBOTH", 0, 108, "PRN "},
      {'T', "BOTH", 400, "", "TBOTH", 0, 65, std::string(8, '\0')},
      {'T', "BOTH", 413, "65534", "TBOTH", 0, 92, "\xFE\xFF"},
      {'%', "BOTH", 505, "40000", "TBOTH", 1, 108, "\x40\x9C\0\0"s},
      {'S', "ADMIN", 204, "100000000100000000000001", "SADMIN", 0, 69, "\x01\x02\x80"},
      {'S', "ADMIN", 200, "SECRET", "SADMIN", 0, 29, "\x8C\xDD\x65\x52\xB9\xBD\xD9\x9E"},
  };
  for (const auto& one : cases) {
    // Read anew before each call, so that the changes of earlier rows are part of what is expected
    // and just this row's bytes may differ.
    Texts expected = recordsOf(kDefinitions, one.key);
    expected.at(one.which).replace(one.offset, one.stored.size(), one.stored);
    EXPECT_EQ(set(one.kind, one.name, one.field, one.value), 0) << one.field;
    EXPECT_EQ(recordsOf(kDefinitions, one.key), expected) << one.field;
  }
}

TEST_F(SetField, SaysWhyItRefuses) {
  define("system SET\nterminal ONLY");
  const Texts before = recordsOf(kDefinitions);
  // 4294967297 is 2^32 + 1 and would pass as 1 if it were cut to 32 bits. A trailing blank is
  // refused although leading ones are allowed. There is no user ONLY, yet the rows of kind S
  // complain about the value, so the value is checked before the definition is looked for.
  const std::tuple<char, std::uint16_t, std::string, std::uint16_t, std::string_view> cases[] = {
      {'K', 12, "1", 0x000C, ""},
      {'Z', 3, "1", 0x050B, ""},
      {'Z', 100, "1", 0x060B, ""},
      {'Z', 12, "100", 0x070B, "QRN1476E"},
      {'Z', 12, "42 ", 0x070B, "QRN1476E"},
      {'Z', 12, "4294967297", 0x070B, "QRN1476E"},
      {'Z', 21, "MMDDYYYY", 0x070B, "QRN1479E"},
      {'Z', 20, "X", 0x070B, "QRN1479E"},
      {'S', 200, "NINECHARS", 0x070B, "QRN1479E"},
      {'S', 205, "01", 0x070B, "QRN1480E"},
      {'%', 503, "1", 0x000D, "QRN1475E There is no such definition of ONLY in group TEST"},
  };
  for (const auto& [kind, field, value, result, logged] : cases) {
    EXPECT_EQ(set(kind, "ONLY", field, value), result) << field << value;
    EXPECT_THAT(log(), HasSubstr(logged));
  }
  // Compared once after the last row, since no refusal may have written anything.
  EXPECT_TRUE(recordsOf(kDefinitions) == before);
}

TEST_F(SetField, LeavesTheRequestOfAPasswordAlone) {
  defineUser("CLERK", "OLD");
  // One request is used twice. If the password were converted inside the caller's memory, the
  // second call would convert it again and store other bytes.
  const StfRequest reused = request('S', "CLERK", 200, "NEWPW");
  for (int time = 1; time <= 2; ++time) {
    EXPECT_EQ(_QrnSetTableField(&reused), 0);
    EXPECT_EQ(recordsOf(kDefinitions, "SCLERK").at(0).substr(29, 8), "\xE0\x9E\x7A\xFC\x6F\x5D\x49\x55");
  }
}

TEST_F(SetField, NeedsAUserWhoMayRunTheUtilities) {
  defineUser("CLERK", "CLERK", false);
  const auto resultFor = [&](Name<8> user, Name<8> password) {
    StfRequest made = request('S', "CLERK", 201, "Y");
    made.caller = caller(user, password);
    // Appending keeps the messages of all four calls in one log, which the pattern at the end
    // reads in order.
    made.appendToLog = 1;
    return _QrnSetTableField(&made);
  };
  EXPECT_EQ(resultFor("NOBODY", "SECRET"), 0x1212);
  EXPECT_EQ(resultFor("ADMIN", "WRONG"), 0x1312);
  // The password is right, so this result concerns the missing permission alone.
  EXPECT_EQ(resultFor("CLERK", "CLERK"), 0x1812);
  setenv("KOVA_SIGNON_KEY", "no key", 1);
  // A bad key gives the same result as a wrong password; the log tells them apart, with QRN1472E
  // in place of QRN1473E.
  EXPECT_EQ(resultFor("ADMIN", "SECRET"), 0x1312);
  EXPECT_THAT(log(), ContainsRegex("^QRN1401I QrnSetTableField started on ../../.. at ..:..:.. \r\n"
                                   "QRN1473E User NOBODY.*QRN1473E User ADMIN.*QRN1472E KOVA_SIGNON_KEY"));
}

TEST_F(SetField, FindsTheDefinitionsByVariableThenRequestThenList) {
  const std::string work = workDirectory();
  StfRequest made = request('S', "ADMIN", 203, "ABC");
  // The variable may list several directories, separated by semicolons. One without definitions is
  // passed over and the search goes on.
  setenv("KOVAWRK", ("/nowhere;" + work).c_str(), 1);
  EXPECT_EQ(_QrnSetTableField(&made), 0);
  setenv("KOVAWRK", "/nowhere", 1);
  EXPECT_EQ(_QrnSetTableField(&made), 0x0C05);
  made.caller.workDirectory = lend(work + ";/nowhere");
  // KOVAWRK still leads nowhere, so it is the list in the request that finds the definitions.
  EXPECT_EQ(_QrnSetTableField(&made), 0);
  setenv("KOVARD", "/nowhere/RESDEFS.BTR", 1);
  // KOVARD names the file itself. A wrong name there is an error at once, even though the
  // directory in the request would have led to the definitions.
  EXPECT_EQ(_QrnSetTableField(&made), 0x0103);
}

TEST_F(Packages, BadRequestsAreRefused) {
  // A star is refused in the middle of a pattern, and users or conversion tables cannot be
  // combined with a pattern. Deleting needs no package on import, where the new group is ignored
  // as well. The last row spells the package's path differently, and the import must still see
  // that the backup would be the same file.
  const std::tuple<Move, std::uint16_t, std::uint16_t> cases[] = {
      // export, import
      {{.mode = 'X'}, 0x000F, 0x000F},
      {{.package = ""}, 0x0102, 0x0101},
      {{.mode = QRN_MODE_DELETE, .package = ""}, 0x0F02, 0},
      {{.package = "MISSING"}, 0x0102, 0x0101},
      {{.group = "A*B"}, 0x1011, 0x1011},
      {{.group = "*", .signOn = true}, 0x0F11, 0x0F11},
      {{.group = "A?", .conversion = true}, 0x0F11, 0x0F11},
      {{.newGroup = "A?"}, 0x1111, 0},
      {{.backup = "DATA/../DATA/QRNAEFIE.BTR"}, 0, 0x0E06},
  };
  for (const auto& [move, exported, imported] : cases) {
    EXPECT_EQ(exportGroups(move), exported) << &move;
    EXPECT_EQ(importGroups(move), imported) << exported;
  }
}

TEST_F(Packages, ExportChoosesByPatternAndMayRenameOrDelete) {
  define("group ABC\ntsqueue ONE\ngroup AXC\ntsqueue TWO\nprogram LEFTOUT\ngroup ABCD\ntsqueue THREE");
  // A question mark stands for exactly one character, so ABC and AXC match and ABCD does not.
  EXPECT_EQ(exportGroups({.group = "A?C", .programs = false}), 0);
  EXPECT_THAT(keysOf(), ElementsAre("ABC I ONE 000", "AXC I TWO 000"));
  // AB* takes in ABC and ABCD, so both queues enter the package under NEW. The next export
  // replaces that group with what ABCD holds, which is why ONE remains under ABC alone.
  EXPECT_EQ(exportGroups({.group = "AB*", .signOn = false, .newGroup = "NEW"}), 0);
  EXPECT_EQ(exportGroups({.group = "ABCD", .mode = QRN_MODE_REPLACE, .signOn = true, .newGroup = "NEW"}), 0);
  EXPECT_EQ(exportGroups({.group = "AX*", .mode = QRN_MODE_DELETE}), 0);
  EXPECT_THAT(log(), HasSubstr("QRN1435I Deleted TST TWO of group AXC"));
  // The user is filed under ABCD, the group that was asked for, although the definitions of the
  // same export were renamed to NEW.
  EXPECT_THAT(keysOf(), ElementsAre("ABC I ONE 000", "ABCD F ADMIN 000", "NEW I THREE 000"));
}

TEST_F(Packages, WhatIsMissingStopsAnExportUnlessItIsTolerant) {
  const std::tuple<std::string, std::uint16_t, std::string_view> cases[] = {
      {"program NOMAPS type=mapset", 0x1404, "QRN1411W"},
      {"program NOFILE", 0x0107, "QRN1428E"},
      {"file NODATA", 0x0108, "QRN1437E"},
  };
  for (const auto& [definition, result, logged] : cases) {
    // The definitions add up from round to round, yet the newest one decides the result each time.
    // That agrees with the order of the keys, in which FNODATA comes before ONOFILE and ONOMAPS.
    define(definition);
    EXPECT_EQ(exportGroups(), result);
    EXPECT_THAT(log(), HasSubstr(logged));
    // A stopped export must not leave behind the definitions that it had already dealt with.
    EXPECT_THAT(keysOf(), IsEmpty());
  }
  EXPECT_EQ(exportGroups({.tolerant = true}), 0);
  EXPECT_THAT(keysOf(), ElementsAre("TEST A NOFILE 000", "TEST A NOMAPS 000", "TEST E NODATA 000"));
  EXPECT_EQ(importGroups(), 0);
}

TEST_F(Packages, WildcardsLeaveUsersAndConversionTablesAlone) {
  define(resdefs::recordOf(resdefs::ConversionHeader{.key = {resdefs::Kind::conversion, "FC", "STOCK", "000", ""}}));
  ASSERT_EQ(exportGroups({.group = "*", .programs = false, .data = false}), 0) << log();
  EXPECT_THAT(keysOf(), Not(Contains(ContainsRegex("^[^ ]* [FN] "))));

  // The system's own files are defined too, and the import is using them.
  EXPECT_EQ(importGroups({.group = "*", .mode = QRN_MODE_DELETE, .tolerant = true}), 0);
  EXPECT_THAT(recordsOf(kDefinitions), ElementsAre(testing::StartsWith("CFC"), testing::StartsWith("SADMIN")));
}

TEST_F(Packages, DeletingAGroupSparesWhatOtherGroupsShareAndWhatLiesOutside) {
  define("program OWN\nprogram SHARED\nprogram OWNMAPS type=mapset\nprogram BOTHMAPS type=mapset\nfile OWN");
  for (const std::string_view key : {"OSHARED", "OBOTHMAPS"}) {
    // The group stands at offset 13 of the key, so this adds a second definition of the same name
    // in group OTHER. Deleting TEST must then leave the module and the maps that OTHER still uses.
    addRecord(kDefinitions, asBytes(recordsOf(kDefinitions, key).at(0).replace(13, 8, "OTHER   ")));
  }
  addMap("OWNMAPS", "MAP");
  addMap("BOTHMAPS", "MAP");
  for (const char* file : {"OWN.DLL", "SHARED.DLL", "DATA/OWN.BTR", "sub/X.DLL"}) writeFile(workPath(file), "content");

  // One file lies outside the work directory and the module lies in a subdirectory. Neither may be
  // deleted, and each stops an import that is not tolerant: the data file with 0x0108, then the
  // module with 0x0107 once data files are left out.
  define("file OUTSIDE path=/dev/null\nprogram sub/X");
  EXPECT_EQ(importGroups({.mode = QRN_MODE_DELETE}), 0x0108);
  EXPECT_EQ(importGroups({.mode = QRN_MODE_DELETE, .data = false}), 0x0107);
  // Both refusals come before the first deletion, so even the files that could have gone are still
  // there.
  EXPECT_TRUE(exists("OWN.DLL"));

  EXPECT_EQ(importGroups({.mode = QRN_MODE_DELETE, .tolerant = true}), 0);
  EXPECT_FALSE(exists("OWN.DLL") || exists("DATA/OWN.BTR"));
  EXPECT_TRUE(exists("SHARED.DLL") && exists("sub/X.DLL"));
  EXPECT_THAT(recordsOf(kScreens, "OWNMAPS"), IsEmpty());
  EXPECT_THAT(recordsOf(kScreens, "BOTHMAPS"), Not(IsEmpty()));
}

TEST_F(Packages, TheBackupHoldsWhatAReplacingImportDeletes) {
  define("tsqueue NEW");
  ASSERT_EQ(exportGroups(), 0);
  eraseRecords(kDefinitions, "QNEW");
  define("tsqueue OLD\nprogram OLD");
  const Move move{.mode = QRN_MODE_REPLACE, .programs = false, .backup = "QRNAEFBU.BTR"};
  ASSERT_EQ(importGroups(move), 0) << log();
  // The program is saved and deleted although `programs` is off.
  EXPECT_THAT(keysOf(kBackup), ElementsAre("TEST A OLD 000", "TEST I OLD 000"));
  EXPECT_THAT(recordsOf(kDefinitions, "OOLD"), IsEmpty());

  // With nothing to save, the earlier backup stays.
  eraseRecords(kDefinitions, "QNEW");
  ASSERT_EQ(importGroups(move), 0);
  // The backup is an ordinary package. Importing it with replacement brings OLD back and removes
  // NEW, so the earlier import is undone.
  ASSERT_EQ(importGroups({.mode = QRN_MODE_REPLACE, .package = "QRNAEFBU"}), 0) << log();
  EXPECT_EQ(recordsOf(kDefinitions, "OOLD").size(), 1);
  EXPECT_THAT(recordsOf(kDefinitions, "QNEW"), IsEmpty());
}

// The table of holds is one file of the Unix user's, which a process that may not enlarge files could neither
// make nor widen; this keeps it in being, with room for some holds.
class KeptHoldTable {
 public:
  KeptHoldTable() {
    EXPECT_EQ(file_.open(workPath(kDefinitions)), filemgr::FileStatus::ok);
    EXPECT_EQ(file_.holdKey(asBytes("HELD")), filemgr::FileStatus::ok);
  }

 private:
  // Declared before the file, so that it is destroyed after it and the file is closed first.
  filemgr::Transaction transaction_;
  filemgr::KeyedFile file_;
};

// The result of `work` in a process that may make no file longer than `room`; -1 when there is none.
int resultWithRoomFor(std::uintmax_t room, const std::function<std::uint16_t()>& work) {
  // Made before the fork and kept until the child has ended, so that the table exists for as long
  // as the child needs it.
  const KeptHoldTable kept;
  Child child = Child::fork([&] {
    // Writing beyond the limit raises this signal, which would end the process. When it is
    // ignored, the write fails with an error, and that error is what the tests are about.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(room), RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    // The result goes through the output because an exit status keeps 8 bits, and a result such as
    // 0x0107 would lose its upper byte.
    say(std::to_string(work()));
    return 0;
  });
  return child.wait() == 0 ? std::stoi(child.output()) : -1;
}

// Changes wait in memory until the commit, which is the first to find that there is no room. The log has
// told of success by then, and so must tell of the failure too.
TEST_F(Packages, AnExportThatFindsNoRoomChangesNothingAndSaysWhy) {
  std::string queues;
  for (int i = 0; i < 20; ++i) queues += "tsqueue QUEUE" + std::to_string(i) + '\n';
  define(queues);
  // The limit allows for the package as it is and 1000 bytes more, which is too little for twenty
  // new definitions.
  const int result = resultWithRoomFor(std::filesystem::file_size(kPackage) + 1000, [this] { return exportGroups(); });
  EXPECT_EQ(result & 0xFF, QRN_CLASS_PACKAGE_WRITTEN);
  EXPECT_NE(result >> 8, QRN_DETAIL_NONE);
  // The line of success must be followed by exactly one more line, which gives the reason and
  // names the package.
  EXPECT_THAT(log(), ContainsRegex("QRN1452I[^\n]*\n(QRN1478E|QRN1485E)[^\n]*QRNAEFIE.BTR[^\n]*\n$"));
  EXPECT_THAT(keysOf(), IsEmpty());
  // Without the limit the same export succeeds, so the failed one left the package usable.
  EXPECT_EQ(exportGroups(), 0);
}

// The definitions roll back; a module on disk does not, so the old one must stay whole.
TEST_F(Packages, AModuleThatFindsNoRoomLeavesTheOldOneAndTheDefinitions) {
  define("program BIG\ntsqueue BIG");
  writeFile(workPath("BIG.DLL"), contentOf(200'000));
  ASSERT_EQ(exportGroups(), 0) << log();
  writeFile(workPath("BIG.DLL"), "the old module");
  eraseRecords(kDefinitions, "QBIG");

  // The new module has 200,000 bytes and the limit is 100,000, so the write fails partway.
  EXPECT_EQ(resultWithRoomFor(100'000, [this] { return importGroups(); }),
            QRN_RESULT(QRN_CLASS_MODULE, QRN_DETAIL_FAILED));
  EXPECT_THAT(log(), HasSubstr("QRN1423E"));
  EXPECT_EQ(readFile(workPath("BIG.DLL")), "the old module");
  EXPECT_THAT(recordsOf(kDefinitions, "QBIG"), IsEmpty());
  // Partly written contents may be under another name, so any other file that starts with BIG
  // counts as a remnant.
  for (const auto& entry : std::filesystem::directory_iterator(workPath(""))) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(!name.starts_with("BIG") || name == "BIG.DLL") << name << " is left behind";
  }
}

// No commit brings a deleted file back, so files go only once their definitions have gone for good.
TEST_F(Packages, ADeletionThatCannotBeCommittedKeepsTheFiles) {
  define("program OWN\nfile OWN");
  writeFile(workPath("OWN.DLL"), "content");
  writeFile(workPath("DATA/OWN.BTR"), "content");
  // With room for 2000 bytes the changed definitions cannot be written, so the error falls in
  // their class and not in that of a module or a data file.
  EXPECT_EQ(resultWithRoomFor(2000, [this] { return importGroups({.mode = QRN_MODE_DELETE}); }) & 0xFF,
            QRN_CLASS_DEFINITIONS);
  EXPECT_TRUE(exists("OWN.DLL") && exists("DATA/OWN.BTR"));
  EXPECT_THAT(recordsOf(kDefinitions, "OOWN"), testing::SizeIs(1));

  EXPECT_EQ(importGroups({.mode = QRN_MODE_DELETE}), 0);
  EXPECT_FALSE(exists("OWN.DLL") || exists("DATA/OWN.BTR"));
  EXPECT_THAT(recordsOf(kDefinitions, "OOWN"), IsEmpty());
}

TEST_F(Packages, AnImportThatIsKilledChangesAllOrNothing) {
  constexpr int kQueues = 300;
  const auto defineQueues = [](const std::string& prefix) {
    std::string definitions = "program MAPS type=mapset\n";
    for (int i = 0; i < kQueues; ++i) definitions += "tsqueue " + prefix + std::to_string(i) + '\n';
    define(definitions);
    // The maps of the earlier call go first, so that the mapset holds a single map, named after
    // the prefix. That name shows later which state the screens are in.
    eraseRecords(kScreens, "MAPS");
    addMap("MAPS", Name<8>(prefix));
  };
  defineQueues("NEW");
  ASSERT_EQ(exportGroups(), 0);
  eraseRecords(kDefinitions, "QNEW");
  defineQueues("OLD");

  // The last of these lines comes just before the commit.
  for (const std::string_view line : {"QRN1470I", "QRN1425I", "QRN1426I", "QRN1453I"}) {
    // The log is removed so that the wait below cannot end on a line from the round before.
    std::filesystem::remove("tables.log");
    Child import = Child::fork([&] { return importGroups({.mode = QRN_MODE_REPLACE, .backup = "QRNAEFBU.BTR"}); });
    while (import.running() && log().find(line) == std::string::npos) std::this_thread::yield();
    import.kill();
    // The commit may or may not have happened before the kill, and either is right. The new queues
    // decide which state to expect, and definitions, screens and backup must then all agree with
    // it.
    const bool done = !recordsOf(kDefinitions, "QNEW").empty();
    EXPECT_EQ(recordsOf(kDefinitions, done ? "QNEW" : "QOLD").size(), kQueues);
    EXPECT_THAT(recordsOf(kDefinitions, done ? "QOLD" : "QNEW"), IsEmpty());
    EXPECT_THAT(recordsOf(kScreens, "MAPS"), ElementsAre(HasSubstr(done ? "NEW" : "OLD")));
    // A finished backup has the 300 queues, the definition of the mapset and its one map, 302
    // records in all. Before the commit it must be empty.
    EXPECT_EQ(keysOf(kBackup).size(), done ? kQueues + 2 : 0);
  }
}

TEST_F(Packages, TheExamplesRunAsTheGuideSays) {
  define("transaction DEMO program=UPPER");
  ASSERT_EQ(spawnKova({"package", "demo.pkg"}).wait(), 0);
  // The package exists by now, and the command must refuse to create it again.
  EXPECT_NE(spawnKova({"package", "demo.pkg"}).wait(), 0);
  Child tables =
      Child::spawn({buildPath("bin/example_tables"), "ADMIN", "demo.pkg", "TEST", "DEMO"}, {.input = "SECRET\n"});
  EXPECT_EQ(tables.wait(), 0) << tables.errors() << log();
  EXPECT_THAT(keysOf("demo.pkg"), ElementsAre("TEST D DEMO 000"));

  // The package example needs a running monitor, which this object keeps alive to the end of the
  // test. The tables example above has already run without one.
  const MonitorProcess monitor;
  Child save = Child::spawn({buildPath("bin/example_package"), "PKGSAVE", "QRNAEFIE", "TEST"});
  EXPECT_EQ(save.wait(), 0) << save.errors();
  EXPECT_THAT(keysOf(), ElementsAre("TEST D DEMO 000"));
}

}  // namespace
}  // namespace kova::test
