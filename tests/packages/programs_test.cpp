// PKGSAVE, PKGLOAD and the level conversion.
#include "common/resdefs/program_definitions.h"
#include "tests/packages/fixture.h"
#include "utility/pkglevel/levels.h"

namespace kova::test {
namespace {

using namespace std::string_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

TEST_F(Packages, ProgramsGiveTheirResultCodes) {
  // Lines after "group SHORT" define into that group, so TEST itself holds the queue and the file
  // OFF. The package is still empty at the load, which gives 1314 with a begin and an end line and
  // nothing between them.
  define("tsqueue NOTES\nfile OFF state=disabled\ngroup SHORT\nfile SHORT keyLength=32 recordLength=46");
  EXPECT_EQ(run("PKGLOAD"), "1314");
  EXPECT_EQ(report(),
            "QRN1351I Import of TEST from QRNAEFIE begins\n"
            "QRN1353I Import of TEST from QRNAEFIE has ended with result 1314\n");
  EXPECT_EQ(run("PKGSAVE", {.group = "NONE"}), "1310");
  // A disabled file and one with no definition give the same result, 1315 followed by the name
  // that was asked for. Data files are left out, so the package is what fails in both programs.
  for (const char* program : {"PKGSAVE", "PKGLOAD"}) {
    EXPECT_EQ(run(program, {.data = false, .package = "OFF"}), "1315 OFF");
    EXPECT_EQ(run(program, {.data = false, .package = "UNKNOWN"}), "1315 UNKNOWN");
  }
  EXPECT_THAT(run("PKGSAVE", {.package = "SHORT"}), StartsWith("1317 AE"));
}

TEST_F(Packages, ASecondLoadWarnsOfEachReplacementInTheTerminalsQueue) {
  define("system SET\nterminal TERM\nprogram MAPS type=mapset");
  addMap("MAPS", "FIRST");
  ASSERT_EQ(run("PKGSAVE"), "0000");
  // The save leaves the definitions in place, so this first load already meets a copy of each and
  // has to replace it. That is why the result is the warning 1305 and not 0000.
  const std::string result = run("PKGLOAD");
  ASSERT_THAT(result, StartsWith("1305 CEBR"));

  Texts warnings;
  monitor().run([&](command::Task& task) {
    Name<80> line;
    // The result reads "1305 CEBR...", so substr(5) skips the code and the blank and leaves the
    // name of the queue with the warnings. Items count from 1, and the first read that fails ends
    // the loop.
    for (std::uint16_t item = 1; task.readItem(Name<8>(result.substr(5)), item, line, command::kAnyCondition).ok();
         ++item) {
      warnings.emplace_back(line.text());
    }
  });
  // ElementsAre checks the order as well as the texts. The system record belongs to no group,
  // which the message shows as (na).
  EXPECT_THAT(warnings,
              ElementsAre("QRN1313W PPT MAPS in TEST was replaced", "QRN1313W Mapset MAPS - FIRST in TEST was replaced",
                          "QRN1313W TCT TERM in TEST was replaced", "QRN1313W SIT TEST in (na) was replaced"));
}

TEST_F(Packages, WhatCannotTravelIsReportedAndItsDefinitionStillLoads) {
  define("program LOST\nprogram NOMAPS type=mapset\nfile BUSY state=open\nfile NODATA");
  define(resdefs::recordOf(resdefs::ProgramDefinition{.key = resdefs::makeKey(resdefs::Kind::program, "FAR", "TEST"),
                                                      .type = resdefs::ProgramType::program,
                                                      .remoteSystem = "AWAY",
                                                      .file = {.statusLength = 22,
                                                               .status = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                                                               .carriage = resdefs::ProgramFile::Carriage::carried}}));
  EXPECT_THAT(run("PKGSAVE"), StartsWith("1305"));
  EXPECT_THAT(report(),
              AllOf(HasSubstr("QRN1326W Program FAR"), HasSubstr("QRN1312W"), HasSubstr("QRN1342I File LOST.DLL"),
                    HasSubstr("QRN1311W"), HasSubstr("QRN1334W File BUSY"), HasSubstr("code 000000110")));

  // The save left out the data of BUSY because the file was open. A data record is therefore put
  // into the package by hand, so that the load meets data for an open file and has to refuse it
  // with QRN1335W.
  addRecord(kPackage, package::PackageRecord{{{"TEST", package::PackageKind::fileData, "BUSY"}, "001"}}.stored());
  EXPECT_THAT(run("PKGLOAD"), StartsWith("1305"));
  EXPECT_THAT(report(),
              AllOf(HasSubstr("Imported PPT FAR"), HasSubstr("QRN1335W File BUSY"), Not(HasSubstr("QRN1347I"))));
}

TEST_F(Packages, UsersWithoutAGroupAreLoadedOnlyWhenAskedForAndOnce) {
  define("tsqueue NOTES");
  // With patternAsGroup off, ADMIN is saved without a group; the save below files NAMED under
  // group A. The package then holds one user of each sort, and the three loads tell them apart.
  ASSERT_EQ(run("PKGSAVE", {.signOn = true, .patternAsGroup = false}), "0000");
  eraseRecords(kDefinitions, "SADMIN");
  defineUser("NAMED", "NAMED");
  ASSERT_EQ(run("PKGSAVE", {.group = "A", .signOn = true}), "0000");
  eraseRecords(kDefinitions, "S");

  run("PKGLOAD", {.signOn = true});
  EXPECT_THAT(recordsOf(kDefinitions, "S"), ElementsAre(StartsWith("SADMIN")));
  eraseRecords(kDefinitions, "S");
  run("PKGLOAD", {.group = "*"});
  EXPECT_THAT(recordsOf(kDefinitions, "S"), ElementsAre(StartsWith("SNAMED")));
  report();
  // ADMIN qualifies twice here, by the pattern and by signOn. It was erased before, so a
  // replacement warning for it could only mean that it was loaded a second time.
  run("PKGLOAD", {.group = "*", .signOn = true});
  EXPECT_THAT(report(), AllOf(HasSubstr("Imported SNT ADMIN in (na)"), Not(HasSubstr("QRN1313W SNT ADMIN"))));
}

TEST_F(Packages, WarningsSurviveTheLossOfTheLogQueue) {
  define("tsqueue NOTES");
  eraseRecords(kDefinitions, "DCAEX");
  EXPECT_THAT(run("PKGSAVE"), StartsWith("1305 CEBR"));
  EXPECT_THAT(keysOf(), Not(IsEmpty()));
}

// Bytes at offsets of a record that is otherwise zero.
using Patches = std::vector<std::pair<std::size_t, std::string>>;

std::string patched(std::string record, const Patches& patches) {
  // Each patch overwrites as many bytes as it brings, so the length stays the same while a patch
  // ends inside the record. Patches apply in order, and a later one wins where two overlap.
  for (const auto& [offset, bytes] : patches) record.replace(offset, bytes.size(), bytes);
  return record;
}

TEST(Levels, OlderDefinitionsGetTheFieldsThatTheyLacked) {
  const std::string now = "\x20\x0C";
  const std::string previous = "\x12\x1C";
  const std::string early = "\x12\x0C";
  std::string limits;
  // Ten two-byte values of 1, twenty bytes in all. Without the s suffix the literal would end at
  // its zero byte and add one byte each time.
  for (int i = 0; i < 10; ++i) limits += "\1\0"s;
  // An empty second list means that the record must stay as it is. In the last row the texts take
  // 9 + 20 + 15 bytes from offset 175, so the 40 blanks start at 219, where the row above has them
  // too; on the way, the text at 208 is overwritten, which the row above keeps.
  const std::pair<Patches, Patches> cases[] = {
      // the record, and what changes in it
      {{{0, "B"}}, {{67, now}}},
      {{{0, "D"}}, {{125, now}}},
      {{{0, "K"}}, {{460, now}}},
      {{{0, "O"}}, {{65, now}}},
      {{{0, "Q"}}, {{74, now}}},
      {{{0, "S"}}, {{90, now}}},
      {{{0, "X"}}, {}},
      {{{0, "F"}, {22, "k"}, {542, previous}, {544, "Y"}}, {{22, "K"}, {542, now}, {544, "N"}}},
      {{{0, "F"}, {542, now}, {544, "Y"}}, {}},
      {{{0, "P"}, {75, "Y\1\1\1\1"}}, {{71, "Y"}, {73, now}, {75, "N\0\0\0\0"s}}},
      {{{0, "P"}, {71, "N"}, {73, previous}, {75, "Y\1"}}, {{73, now}}},
      {{{0, "P"}, {29, "D"}}, {}},
      {{{0, "TT001"}, {118, "Y"}, {511, "T"}, {532, "9"}}, {{65, "NET$T001"}, {118, "N"}, {533, now + "\xAA\0YY"s}}},
      {{{0, "T"}, {65, "N"}, {118, "Y"}, {511, "T"}, {533, early}}, {{533, now + "\x56\0YN"s}}},
      {{{0, "T"}, {29, "P"}, {65, "N"}, {511, "T"}, {533, previous + "\7"}}, {{533, now + "\7\0YN"s}}},
      {{{0, "T"}, {118, "Y"}, {511, "T"}, {533, "\x20\x1C\xC8"}}, {}},
      {{{0, "T"}, {29, "Z"}, {63, "\x3C"}, {100, "\x32"}, {511, "S"}, {517, "2" + early}},
       {{63, "\x63"}, {100, "\0"s}, {518, now + "\x61"}}},
      {{{0, "T"}, {29, "B"}, {63, "\x3C"}, {100, "\2"}, {511, "S"}},
       {{21, "        "}, {63, "\2"}, {100, "\0"s}, {104, "\x25"}, {108, "\x4F\x80"}, {518, now + "\x56"}}},
      {{{0, "Z"}, {143, previous}, {208, "ABCDEFGH"}}, {{143, now}, {219, std::string(40, ' ')}}},
      {{{0, "Z"}, {208, "ABCDEFGH"}},
       {{71, "KOVA"}, {143, now}, {175, "NMPNA\x56\0\0\0"s + limits + "    KOVAOS2  \0\0"s + std::string(40, ' ')}}},
  };
  for (const auto& [contents, changes] : cases) {
    const std::string before = patched(std::string(sizeof(ResDefRecord), '\0'), contents);
    // A copy, because the conversion changes the record in place while `before` is still needed to
    // build the expected bytes.
    ResDefRecord record = *recordIn<ResDefRecord>(asBytes(before));
    package::raiseToCurrentLevel(record);
    // The changes are laid over the old record, so a byte that no patch names must come through
    // unaltered. On failure the patches are printed to identify the row.
    EXPECT_TRUE(asText(bytesOf(record)) == patched(before, changes)) << testing::PrintToString(contents);
  }
}

}  // namespace
}  // namespace kova::test
