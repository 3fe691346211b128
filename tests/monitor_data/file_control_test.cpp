/*
 * Drives file commands against small files and checks their results as short texts. A read gives
 * the record followed by the name of any condition, as in "BBxDUPKEY", while run() gives just the
 * condition or abend code, or nothing after success. Each Unit is a unit of work of its own, so a
 * test with two of them can show what one sees of the other's changes and which of them has to
 * wait. Record commands take the record as first operand and the key as fourth.
 */
#include <gmock/gmock.h>

#include <future>
#include <set>

#include "common/resdefs/file_definition.h"
#include "kova/call_codes.h"
#include "tests/monitor_data/fixture.h"

namespace kova::test {
namespace {

using filemgr::KeySegment;
using resdefs::FileDefinition;
using resdefs::Organisation;

// Options go by position, so the blanks count: kReadUpdate is kRead with a U in the eighth place.
constexpr Descriptor kRead = "IL R     D";
constexpr Descriptor kReadUpdate = "IL R   U D";
constexpr Descriptor kWrite = "F  R  L  D";
// Has no key option, because a rewrite goes to the record that was last read for update.
constexpr Descriptor kRewrite = "F     L  D";
constexpr Descriptor kFileAlone = "         D";
constexpr Descriptor kAtKey = "   R     D";

// The file starts closed but enabled, so the first command that uses it opens it. Each segment is
// a key of its own, as the key count is the number of segments.
FileDefinition fileDefinition(std::string_view name, Organisation organisation, std::uint16_t least, std::uint16_t most,
                              std::initializer_list<KeySegment> keys) {
  FileDefinition file{.key = resdefs::makeKey(FileDefinition::kKind, name, "TEST"),
                      .state = resdefs::FileState::closedEnabled,
                      .organisation = organisation,
                      .path = Name<60>("DATA\\" + std::string(name) + ".BTR"),
                      .maxRecordLength = most,
                      .spec = {.recordLength = least, .keyCount = static_cast<std::uint16_t>(keys.size())}};
  // Equal limits make a file of fixed length, as for SLOTS with 6 and 6.
  if (most > least) file.spec.flags = filemgr::FileSpec::kVariableLength;
  std::ranges::copy(keys, file.segments.begin());
  return file;
}

void defineFile(const FileDefinition& file) { define(resdefs::recordOf(file)); }

// PEOPLE has a key of two characters, and then one that TOWNS goes by.
class FileCommands : public DataFixture {
 protected:
  FileCommands() {
    // Segments give position and length, so the first key is characters 1 and 2, and the second is
    // character 3, which may repeat and may change.
    defineFile(fileDefinition("PEOPLE", Organisation::keySequenced, 3, 10,
                              {{1, 2}, {3, 1, KeySegment::kDuplicates | KeySegment::kModifiable}}));
    for (const char* record : {"BBx", "BCy", "DDx"}) EXPECT_EQ(write(unit, record), "");
    // Without the commit, a roll back in a test would take these records away too, and another
    // unit could not rely on seeing them.
    unit.commit();
  }

  static std::string write(Unit& in, const std::string& record) {
    return in.run(Command::write, kWrite, "PEOPLE", {record, "", "", record.substr(0, 2)});
  }
  static std::string read(Unit& in, const std::string& key, Descriptor options = kRead) {
    return in.read(Command::read, options, "PEOPLE", key);
  }
  std::string start(const std::string& key) {
    return unit.run(Command::startBrowse, kAtKey, "PEOPLE", {"", "", "", key});
  }
  // The question marks just make room for the key, which the command fills in and the test finds
  // in unit.fourth.
  std::string step(Command way) { return unit.read(way, kRead, "PEOPLE", "??"); }
  std::string set(Descriptor options, const Texts& operands = {}) {
    return unit.run(Command::setFile, options, "PEOPLE", operands);
  }
  Texts state() { return unit.issue(Command::inquireFile, "OE       F", "PEOPLE", {"????", "????"}).operands; }
};

TEST_F(FileCommands, ReadsByWholeGenericAndFollowingKeys) {
  EXPECT_EQ(read(unit, "BC"), "BCy");
  EXPECT_EQ(read(unit, "BC", "SL R     F"), "BCy");
  EXPECT_EQ(read(unit, "CC"), "NOTFND");
  // The trailing G accepts the next higher key, so CC leads to DD.
  EXPECT_EQ(read(unit, "CC", "IL R     D G"), "DDx");
  // A key length of 1 with the generic option matches the first letter alone. Without that option,
  // a length other than the full 2 is refused.
  EXPECT_EQ(unit.read(Command::read, "ILKR G   D", "PEOPLE", "D", 1), "DDx");
  EXPECT_EQ(unit.read(Command::read, "ILKR G   D", "PEOPLE", "C", 1), "NOTFND");
  EXPECT_EQ(unit.read(Command::read, "ILKR     D", "PEOPLE", "B", 1), "INVREQ");
  // With room for two bytes, the record is cut to "BB" and the condition follows it.
  EXPECT_EQ(unit.read(Command::read, kRead, "PEOPLE", "BB", 0, 2), "BBLENGERR");
  EXPECT_EQ(unit.read(Command::read, kRead, "NOBODY", "BB"), "FILENOTFOUND");
  // The unlock is there for the key length that comes back with it.
  EXPECT_EQ(unit.issue(Command::unlock, kFileAlone, "PEOPLE").area.tableKeyLength, 2);
  // The key is one byte short of the two that the command reads. This stands last because it
  // abends the task.
  EXPECT_EQ(read(unit, "B"), "ASRA");
}

TEST_F(FileCommands, ChangesNeedTheRightRecordAndAreUndoneWithTheirUnit) {
  EXPECT_EQ(write(unit, "BBz"), "DUPREC");
  // Records of PEOPLE have 3 to 10 characters. This one has 2 and the next has 11.
  EXPECT_EQ(write(unit, "EE"), "LENGERR");
  EXPECT_EQ(write(unit, "EE too long"), "LENGERR");
  // The key operand must agree with the key inside the record.
  EXPECT_EQ(unit.run(Command::write, kWrite, "PEOPLE", {"EEx", "", "", "FF"}), "INVREQ");
  EXPECT_EQ(unit.run(Command::rewrite, kRewrite, "PEOPLE", {"DDz"}), "INVREQ");
  EXPECT_EQ(read(unit, "DD", kReadUpdate), "DDx");
  // A plain read does not give up the hold on DD, so the rewrites that follow still apply to that
  // record.
  EXPECT_EQ(read(unit, "BB"), "BBx");
  // The first key cannot change in a rewrite. The next line keeps DD, changes the second key from
  // x to z and makes the record longer, which is allowed.
  EXPECT_EQ(unit.run(Command::rewrite, kRewrite, "PEOPLE", {"EEz"}), "INVREQ");
  EXPECT_EQ(unit.run(Command::rewrite, kRewrite, "PEOPLE", {"DDz more"}), "");
  // The rewrite has used up the hold, so a delete without a key has no record to go to.
  EXPECT_EQ(unit.run(Command::deleteRecord, kFileAlone, "PEOPLE"), "INVREQ");
  // Deletes by the one-letter prefix and returns the number of records removed: BBx and BCy make
  // 2.
  EXPECT_EQ(unit.issue(Command::deleteRecord, " NKR G   D", "PEOPLE", {"", "??", "", "B"}, 1).operands[1],
            textOf(Be16(2)));
  EXPECT_EQ(read(unit, "AA", "IL R     D G"), "DDz more");

  Unit other;
  // The other unit still sees the record as it was before the uncommitted rewrite.
  EXPECT_EQ(read(other, "DD"), "DDx");
  EXPECT_EQ(write(other, "EEx"), "");
  other.commit();
  // Undoes the rewrite and both deletes of this unit, but not EEx, which the other unit has
  // committed.
  unit.rollBack();
  EXPECT_EQ(read(unit, "BB"), "BBx");
  EXPECT_EQ(read(unit, "EE"), "EEx");
}

TEST_F(FileCommands, ABrowseRepeatsItsRecordWhenItTurns) {
  constexpr Command kNext = Command::readNext;
  constexpr Command kPrevious = Command::readPrevious;
  EXPECT_EQ(step(kNext), "INVREQ");
  // No record has a key of EE or higher, so no browse begins, and the next start is not refused as
  // a second one.
  EXPECT_EQ(start("EE"), "NOTFND");
  ASSERT_EQ(start("BC"), "");
  EXPECT_EQ(start("BB"), "INVREQ");
  Texts seen;
  // Going back from BC gives BCy, BBx and the end of the file. Each turn then gives the last
  // record again, which is why BCy appears three times in a row. After the end of the file, a turn
  // gives the record at that end.
  for (const Command way : {kPrevious, kPrevious, kPrevious, kNext, kNext, kPrevious, kNext, kNext, kNext, kPrevious}) {
    seen.push_back(step(way));
  }
  EXPECT_EQ(seen, (Texts{"BCy", "BBx", "ENDFILE", "BBx", "BCy", "BCy", "BCy", "DDx", "ENDFILE", "DDx"}));
  EXPECT_EQ(unit.fourth, "DD");

  // A key of 0xFF bytes starts at the end of the file. Request number 7 keeps this browse apart
  // from the one above, which goes on.
  ASSERT_EQ(unit.run(Command::startBrowse, "   R    RD", "PEOPLE", {"", "", "", "\xFF\xFF"}, 7), "");
  ASSERT_EQ(unit.run(Command::deleteRecord, kAtKey, "PEOPLE", {"", "", "", "DD"}), "");
  EXPECT_EQ(unit.read(kPrevious, "IL R    RD", "PEOPLE", "??", 7), "BCy");
  // The first browse stood on DDx, which is now deleted, so nothing follows it.
  EXPECT_EQ(step(kNext), "ENDFILE");
  EXPECT_EQ(unit.run(Command::resetBrowse, kAtKey, "PEOPLE", {"", "", "", "AA"}), "");
  EXPECT_EQ(step(kNext), "BBx");
  EXPECT_EQ(unit.run(Command::endBrowse, kFileAlone, "PEOPLE"), "");
  EXPECT_EQ(step(kNext), "INVREQ");
}

TEST_F(FileCommands, AnAlternateIndexGoesByAnotherKeyOfItsBase) {
  FileDefinition towns = fileDefinition("TOWNS", Organisation::alternateIndex, 3, 10, {});
  towns.baseFile = "PEOPLE";
  // Keys count from 0, so this is the one-character key of PEOPLE.
  towns.baseKeyNumber = 1;
  defineFile(towns);
  ASSERT_EQ(unit.run(Command::startBrowse, kAtKey, "TOWNS", {"", "", "", "a"}), "");
  // Records come in the order of their third character. DUPKEY tells that another record with the
  // same key follows, so BBx has it and DDx, the last with x, does not.
  for (const char* expected : {"BBxDUPKEY", "DDx", "BCy"})
    EXPECT_EQ(unit.read(Command::readNext, kRead, "TOWNS", "?"), expected);
}

TEST_F(FileCommands, NumberedRecordsAreNamedByEitherLetter) {
  // The four key bytes and two characters of data make up the six-byte record. Reads return the
  // data alone.
  defineFile(fileDefinition("SLOTS", Organisation::relativeRecord, 6, 6, {{1, 4, KeySegment::kBinary}}));
  // The higher number is written first, so the browse below shows that records come back by number
  // and not by order of writing.
  for (const auto& [record, number] : {std::pair{"hi", 256}, {"lo", 2}}) {
    EXPECT_EQ(unit.run(Command::write, "F  R 1L  D", "SLOTS", {record, "", "", fullword(number)}), "");
  }
  EXPECT_EQ(unit.read(Command::read, "IL R R   D", "SLOTS", fullword(256)), "hi");
  // Without one of the two letters, the key is not taken as a record number.
  EXPECT_EQ(unit.read(Command::read, kRead, "SLOTS", fullword(256)), "INVREQ");
  ASSERT_EQ(unit.run(Command::startBrowse, "   R 1   D", "SLOTS", {"", "", "", fullword(0)}), "");
  EXPECT_EQ(unit.read(Command::readNext, "IL R 1   D", "SLOTS", "????"), "lo");
  EXPECT_EQ(unit.fourth, fullword(2));

  defineFile(fileDefinition("LOG", Organisation::entrySequenced, 6, 20, {{5, 1, KeySegment::kDuplicates}}));
  const auto append = [&](const char* record) {
    return unit.issue(Command::write, "F  R RL  D", "LOG", {record, "", "", "????"}).operands[3];
  };
  EXPECT_EQ(append("zebra"), fullword(0));
  // Kept as returned, because the place of a record depends on what was written before it.
  const std::string second = append("ant");
  EXPECT_EQ(unit.read(Command::read, "IL R 1 U D", "LOG", second), "ant");
  // Records of this file can be changed but not deleted. The refusal leaves the hold in place for
  // the rewrite.
  EXPECT_EQ(unit.run(Command::deleteRecord, kFileAlone, "LOG"), "INVREQ");
  EXPECT_EQ(unit.run(Command::rewrite, kRewrite, "LOG", {"bee"}), "");
  ASSERT_EQ(unit.run(Command::startBrowse, "   R R   D", "LOG", {"", "", "", fullword(0)}), "");
  // The order is that of writing, since "zebra" comes before "bee".
  for (const char* expected : {"zebra", "bee"})
    EXPECT_EQ(unit.read(Command::readNext, "IL R R   D", "LOG", "????"), expected);
  EXPECT_EQ(unit.fourth, second);
}

TEST_F(FileCommands, OnlyATerminalAndAConnectionShareADefinitionsKey) {
  const auto definition = [](resdefs::Kind kind, char variant) {
    ResDefRecord record{.key = resdefs::makeKey(kind, "ZZZZ", "TEST"), .variant = resdefs::Variant{variant}};
    return std::string(asText(record.stored()));
  };
  const auto add = [&](const std::string& record) {
    return unit.run(Command::write, kWrite, "RESDEFS", {record, "", "", record.substr(0, sizeof(ResDefKey))});
  };
  // These two differ in their variant but have the same kind and name, and so the same key.
  const std::string terminal = definition(resdefs::Kind::terminal, 'T');
  const std::string connection = definition(resdefs::Kind::terminal, 'S');
  const std::string key = terminal.substr(0, sizeof(ResDefKey));
  // For a program the variant makes no difference: a second record with the same key is a
  // duplicate.
  EXPECT_EQ(add(definition(resdefs::Kind::program, 'T')), "");
  EXPECT_EQ(add(definition(resdefs::Kind::program, 'S')), "DUPREC");
  EXPECT_EQ(add(terminal), "");
  EXPECT_EQ(add(connection), "");
  EXPECT_EQ(add(connection), "DUPREC");

  ASSERT_EQ(unit.run(Command::startBrowse, kAtKey, "RESDEFS", {"", "", "", key}), "");
  EXPECT_EQ(unit.read(Command::readNext, kRead, "RESDEFS", key), terminal);
  EXPECT_EQ(unit.read(Command::readNext, kRead, "RESDEFS", key), connection);
  // The shared key leads to the connection, which the browse returned last, so the delete must
  // take that record and leave the terminal.
  EXPECT_EQ(unit.read(Command::read, kReadUpdate, "RESDEFS", key), connection);
  EXPECT_EQ(unit.run(Command::deleteRecord, kFileAlone, "RESDEFS"), "");
  EXPECT_EQ(unit.read(Command::read, kRead, "RESDEFS", key), terminal);
  EXPECT_EQ(add(connection), "");
}

TEST_F(FileCommands, ADeadlockAbendsOneTaskAndFreesTheOther) {
  Unit other;
  // Each unit now holds the record that the other asks for next.
  for (const auto& [in, key] : {std::pair{&unit, "BB"}, {&other, "DD"}}) {
    ASSERT_EQ(in->run(Command::deleteRecord, kAtKey, "PEOPLE", {"", "", "", key}), "");
  }
  // Runs on its own thread because the read waits for the other unit, whose read must be made
  // meanwhile.
  auto first = std::async(std::launch::async, [&] { return read(unit, "DD", kReadUpdate); });
  const std::string second = read(other, "BB", kReadUpdate);
  // Either task may be the one that abends. Its delete is undone, so the survivor reads the
  // original record.
  EXPECT_THAT((Texts{first.get(), second}), testing::AnyOf(Texts{"DDx", "AFCF"}, Texts{"AFCF", "BBx"}));
}

TEST_F(FileCommands, ClosingWaitsForUsersAndKeepsTheFileShut) {
  Unit user;
  ASSERT_EQ(write(user, "EEx"), "");
  // The unit has an uncommitted change in the file, so it cannot close the file itself.
  EXPECT_EQ(user.run(Command::setFile, "C        F", "PEOPLE"), "INVREQ");
  // Returns while user is still busy. The file stays open for that unit but refuses new users, and
  // the commit completes the close.
  EXPECT_EQ(set("C N      F"), "");
  EXPECT_EQ(state(), (Texts{fullword(Cvda::open), fullword(Cvda::unenabled)}));
  EXPECT_EQ(read(unit, "BB"), "NOTOPEN");
  user.commit();
  EXPECT_EQ(state(), (Texts{fullword(Cvda::closed), fullword(Cvda::unenabled)}));

  EXPECT_EQ(set("OD       F"), "");
  EXPECT_EQ(read(unit, "EE"), "DISABLED");
  // An operand of the wrong kind is refused: open is no value for the enabled state.
  EXPECT_EQ(set(" E       F", {"", fullword(Cvda::open)}), "INVREQ");
  EXPECT_EQ(set(" E       F", {"", fullword(Cvda::enabled)}), "");
  EXPECT_EQ(read(user, "EE", kReadUpdate), "EEx");
  // Closes the file although user holds EEx for update. That record was committed, so the NOTFND
  // afterwards means that the file was emptied before the read opened it again.
  EXPECT_EQ(set("OEFE     F", {fullword(Cvda::closed)}), "");
  EXPECT_EQ(read(unit, "EE"), "NOTFND");
  EXPECT_EQ(read(user, "EE"), std::to_string(XC_RC_UOW_NOT_READY)) << "its task was purged";
}

TEST_F(FileCommands, InquiryBrowsesTheDefinedFiles) {
  // Asking for the next file is an error until a browse has been started.
  EXPECT_EQ(unit.run(Command::inquireFile, "         F  N", ""), "ILLOGIC");
  ASSERT_EQ(unit.run(Command::inquireFile, "         F  S", ""), "");
  std::set<std::string> names;
  Answer answer;
  while ((answer = unit.issue(Command::inquireFile, "         F  N", "")).condition.empty()) {
    // A repeated name stops the test, as a browse that went round in circles would otherwise never
    // reach END.
    ASSERT_TRUE(names.emplace(answer.area.name.text()).second);
  }
  EXPECT_EQ(answer.condition, "END");
  EXPECT_TRUE(names.contains("PEOPLE") && names.contains("RESDEFS"));
}

}  // namespace
}  // namespace kova::test
