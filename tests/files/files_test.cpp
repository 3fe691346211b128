/*
 * Checks the platform layer for files: how names become host paths, which paths count as inside
 * the work area, how settings are read, and how files, devices and modules open. The tests steer
 * it by writing kova.toml and small files into the work directory before the call under test.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "platform/files/file.h"
#include "platform/files/module.h"
#include "platform/files/paths.h"
#include "platform/files/settings.h"
#include "tests/support/machine.h"

namespace kova::os {
namespace {

using test::readFile;
using test::workPath;
using test::writeFile;

TEST(Paths, TakeDrivesBackslashesAndEitherCase) {
  writeFile(workPath("kova.toml"), "[drives]\nd = 'other'\n");
  writeFile(workPath("DATA/RESDEFS.BTR"), "");
  EXPECT_EQ(hostPath("C:\\data\\resdefs.btr"), workPath("DATA/RESDEFS.BTR"));
  // The part of the path that exists takes the spelling found on disk, and the new name keeps its
  // own.
  EXPECT_EQ(hostPath(test::workDirectory() + "\\Data\\New.txt"), workPath("DATA/New.txt"));
  EXPECT_EQ(hostPath("D:X"), workPath("other/X"));
  // The empty entry, the missing directory and the blank after the semicolon are all passed over.
  EXPECT_EQ(searchPath(";/nowhere; " + workPath("DATA"), "RESDEFS.BTR"), workPath("DATA/RESDEFS.BTR"));
  EXPECT_EQ(searchWorkDirectories("DATA"), std::nullopt);
}

TEST(Paths, NeitherDotsNorLinksLeadOutOfTheWorkArea) {
  writeFile(workPath("kova.toml"), "[drives]\nE = '/usr'\n");
  std::filesystem::create_directory_symlink("/etc", workPath("out"));
  // The target does not exist, but creating a file through this link would put it outside.
  std::filesystem::create_symlink("/etc/not-there-yet", workPath("dangling"));
  // A drive from the settings counts as inside, even though E: stands for /usr.
  for (const char* inside : {"C:\\NEW\\FILE", "C:\\NEW\\..\\FILE", "E:\\FILE"}) {
    EXPECT_TRUE(liesWithinWorkArea(inside)) << inside;
  }
  for (const char* outside :
       {"C:\\..\\FILE", "C:\\out\\passwd", "C:\\dangling", "C:\\NEW\\..\\out\\x", "/etc/x", "C:\\"}) {
    EXPECT_FALSE(liesWithinWorkArea(outside)) << outside;
  }
  // This path begins with the same characters as the work directory but names a neighbour of it,
  // so comparing prefixes of text is not enough.
  EXPECT_FALSE(liesWithinWorkArea(test::workDirectory() + "2/FILE"));
}

TEST(Settings, AreLookedUpByDottedKeyAndFaultsAreDescribed) {
  writeFile(workPath("kova.toml"), "[net]\nport = 5000\n[net.peers]\nA = 'a:1'\nB = ['x', 'y']\n");
  const Settings settings = Settings::load();
  EXPECT_EQ(settings.number("NET.port"), 5000);
  EXPECT_THAT(settings.namesIn("net.peers"), testing::ElementsAre("A", "B"));
  // Elements of an array are addressed by their index from 0, so B.1 is the second one.
  EXPECT_EQ(settings.text("net.peers.B.1"), "y");
  writeFile(workPath("kova.toml"), "\n[net\n");
  EXPECT_THAT(Settings::load().problem(), testing::HasSubstr("kova.toml, line 2"));
}

TEST(File, OpensAsItsModeSaysAndKeepsItsStatus) {
  File file;
  EXPECT_EQ(file.open("C:\\A.DAT"), Status::openFailed);
  EXPECT_EQ(file.open("C:\\NONE\\A.DAT", kForReplacing), Status::pathNotFound);
  ASSERT_EQ(file.open("C:\\A.DAT", kForReplacing), Status::ok);
  EXPECT_EQ(file.action(), OpenAction::created);
  ASSERT_EQ(file.write(asBytes("too long")), Status::ok);
  // The other case finds the same file, and replacing drops the old 8 bytes: the size below is 5.
  ASSERT_EQ(file.open("C:\\a.dat", kForReplacing), Status::ok);
  EXPECT_EQ(file.action(), OpenAction::replaced);
  ASSERT_EQ(file.write(asBytes("short")), Status::ok);

  // Packed in the DOS way: day, month and year from bits 0, 5 and 9, then seconds, minutes and
  // hours from bits 0, 5 and 11. Seconds count in twos, so 29 means 58.
  const FileTime moment{(15 << 9) | (7 << 5) | 4, (13 << 11) | (59 << 5) | 29};
  ASSERT_EQ(file.setStatus({.written = moment, .attributes = FileStatus::kReadOnly}), Status::ok);
  FileStatus status{};
  ASSERT_EQ(file.queryStatus(status), Status::ok);
  EXPECT_EQ(asText(bytesOf(status.written)), asText(bytesOf(moment)));
  EXPECT_EQ(status.size, 5U);
  EXPECT_NE(status.attributes & FileStatus::kReadOnly, 0);
}

TEST(File, APrinterIsAppendedToAndAPortNeverCreated) {
  writeFile(workPath("kova.toml"), "[devices]\nLPT1 = 'printed'\nCOM1 = 'port'\n");
  File file;
  for (const char* page : {"one ", "two"}) {
    // A printer ignores the wish to replace, so the second page lands behind the first.
    ASSERT_EQ(file.open("lpt1", kForReplacing), Status::ok);
    ASSERT_EQ(file.write(asBytes(page)), Status::ok);
  }
  EXPECT_EQ(readFile(workPath("printed")), "one two");
  EXPECT_EQ(file.open("COM1", kForReplacing), Status::openFailed);
  EXPECT_EQ(file.open("COM2", kForReplacing), Status::openFailed);
  EXPECT_FALSE(fileExists(workPath("port")));
}

TEST(Module, IsFoundAlongTheWorkListBeforeTheInstalledTree) {
  Module module;
  ASSERT_EQ(module.load("FILEMGR.DLL"), Status::ok) << module.problem();
  EXPECT_NE(module.address("_KOVA_FILE_MANAGER"), nullptr);
  EXPECT_EQ(module.address("NOPE"), nullptr);
  EXPECT_EQ(module.load("NOPE"), Status::moduleNotFound);
  // The bad file in the work directory now hides the good module, and there is no falling back to
  // the installed one.
  writeFile(workPath("filemgr.dll"), "not a module");
  EXPECT_EQ(module.load("filemgr"), Status::badExecutable);
}

}  // namespace
}  // namespace kova::os
