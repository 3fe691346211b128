// The detail screens of programs, transactions, queues and files: what they refuse, and what they store.
#include "common/resdefs/file_definition.h"
#include "tests/resdef/operator.h"

namespace kova::test {
namespace {

// Stores a connection for SYSB, which the cases below use beside names such as T001 and NONE. The
// member monitor is built before the constructor's body runs, although it is declared after it, so
// the monitor process exists when the record is stored.
class Checks : public testing::Test {
 protected:
  Checks() { storeRecord(tcpConnection("SYSB", "TEST")); }

  MonitorProcess monitor;
};

TEST_F(Checks, Programs) {
  Operator person(Choice::programs);
  person.open(Action::add, "PROGEDIT", "MINE");
  // A case that fills two fields also fixes which fault is reported: Type X comes with QRN4600E in
  // the first case, but gives way to the Group message once "A B" is wrong as well.
  person.expectRefusals({{{{"Type", "X"}, {"Resident", "X"}}, "QRN4600E"},
                         {{{"Remote system", "A B"}}, "QRN4694E"},
                         {{{"Remote system", "A-B"}}, "QRN7220E"},
                         {{{"Remote program", "X"}}, "QRN4602E"},
                         {{{"Remote transaction", "X"}}, "QRN4605E"},
                         {{{"Group", "A B"}, {"Type", "X"}}, "QRN4744E"},
                         {{{"Program name", ""}, {"Group", ""}}, "QRN4738E"},
                         {{{"Group", "KOVASYS"}}, "QRN4746E"}});
}

TEST_F(Checks, Transactions) {
  Operator person(Choice::transactions);
  person.open(Action::add, "PAY1", "MINE");
  person.fill("Program", "UPPER");
  // Where a case has a third value, it names a field other than the one filled: a Remote code
  // alone leads to Remote system.
  person.expectRefusals({{{{"Transaction code", "A B"}, {"Priority", "256"}}, "QRN4865E"},
                         {{{"Priority", "1 2"}}, "QRN4876E"},
                         {{{"Priority", ""}}, "QRN4723E"},
                         {{{"Task class", "11"}}, "QRN4877E"},
                         {{{"Secure", "X"}}, "QRN4612E"},
                         {{{"Program", ""}}, "QRN4615E"},
                         {{{"Remote system", "SYSB"}}, "QRN4874E"},
                         {{{"Remote system", "T001"}, {"Program", ""}}, "QRN4729E"},
                         {{{"Remote code", "PAY2"}}, "QRN4896E", "Remote system"}});
  EXPECT_EQ(person.enter({{"Priority", " 7"}, {"Task class", "10"}, {"Dump on abend", ""}}), "QRN4725I");
  // Numbers are stored low byte first: " 7", accepted with its leading blank, becomes 07 00, and
  // task class 10 becomes 0A 00.
  EXPECT_EQ(hexAt(storedRecord("PPAY1"), 71, 10), "59 20 20 0C 4E 07 00 0A 00 20");

  person.press(Aid::pf3);
  person.open(Action::search, "ZZZZ");
  EXPECT_EQ(person.page(), "none F7");
}

TEST_F(Checks, Queues) {
  Operator person(Choice::queues);
  person.open(Action::add, "ORDERS", "MINE");
  // The remote name ABC is refused in two ways: without a system, and still with SYSB, under
  // another message. ORDER2 passes below.
  person.expectRefusals({{{{"Remote system", "T001"}}, "QRN4791E"},
                         {{{"Remote name", "ABC"}}, "QRN4873E", "Remote system"},
                         {{{"Remote name", "ABC"}, {"Remote system", "SYSB"}}, "QRN4598E"},
                         {{{"Queue name", "A B"}, {"Recoverable", "X"}}, "QRN4868E"}});
  EXPECT_EQ(person.enter({{"Recoverable", "Y"}, {"Remote system", "SYSB"}, {"Remote name", "ORDER2"}}), "QRN4787I");
  // The length 23 must be given, because the text holds a zero byte at which a plain C string
  // would end: 8 for ORDERS, 2 for the number 6, 1 for Y, 4 for SYSB and 8 for ORDER2.
  EXPECT_EQ(storedRecord("QORDERS").substr(21, 23), std::string("ORDERS  \6\0YSYSBORDER2  ", 23));
}

class Files : public Checks {
 protected:
  // "offset length flags" into one of the four rows on the screen.
  void segment(unsigned row, std::string_view offset, std::string_view length, std::string_view flags) {
    // One column for each flag, so flags may hold at most six characters. The row is counted from
    // 0 on the page now shown, not from the first key row of the file.
    constexpr unsigned kFlagColumns[] = {23, 31, 39, 47, 53, 61};
    person.fill({18 + row, 8}, offset).fill({18 + row, 15}, length);
    for (std::size_t i = 0; i < flags.size(); ++i) person.fill({18 + row, kFlagColumns[i]}, flags.substr(i, 1));
  }

  void beginOrders() {
    // Leaves a valid definition typed but not sent, so a test can still alter it before its first
    // ENTER.
    person.open(Action::add, "ORDERS", "MINE");
    person.fill("Data file", "DATA\\ORDERS.BTR").fill("Record length", "80");
    person.fill("Maximum length", "100").fill("Page size", "1024");
    segment(0, "0", "8", "NNNNNN");
  }

  Operator person{Choice::files};
};

TEST_F(Files, FieldsAreChecked) {
  beginOrders();
  // These cases lean on the values of beginOrders: 79 is below the record length of 80. A record
  // length of 4089 also exceeds the maximum of 100, yet gets the message of 70000, so its own
  // range is what is reported.
  person.expectRefusals({{{{"Data file", ""}}, "QRN4672E"},
                         {{{"Enabled", "U"}}, "QRN4539E"},
                         {{{"Base file", "X"}}, "QRN4663E"},
                         {{{"Record length", "4089"}}, "QRN4520E"},
                         {{{"Maximum length", "70000"}}, "QRN4520E"},
                         {{{"Maximum length", "79"}}, "QRN4713E"},
                         {{{"Page size", "1000"}}, "QRN4670E"},
                         {{{"Page size", "512"}, {"Record length", "600"}, {"Maximum length", "600"}}, "QRN4862E"},
                         {{{"Organisation", "R"}}, "QRN4683E"},
                         {{{"Remote system", "T001"}}, "QRN4666E"},
                         {{{"Remote system", "NONE"}}, "QRN4673E"},
                         {{{"Remote name", "X"}}, "QRN4519E"}});
  // The record has 80 bytes, so a part at offset 73 with length 8 would end at 81. The last row
  // sets the fifth flag, which joins a part to the next one, with no part following.
  const std::array<std::string_view, 4> rows[] = {{"73", "8", "NNNNNN", "QRN4674E"},
                                                  {"8", "3", "NNYNNN", "QRN4675E"},
                                                  {"8", "4", "NXNNNN", "QRN4677E"},
                                                  {"8", "4", "NNNNYN", "QRN4682E"}};
  for (const auto& [offset, length, flags, message] : rows) {
    // A refusal scrolls the row at fault, 02, to the top. Without F7 the next round would type
    // into row 03.
    person.press(Aid::pf7);
    segment(1, offset, length, flags);
    EXPECT_EQ(person.enter(), message);
    EXPECT_EQ(person.fieldAt({18, 3}).text, "02");
  }
  // No F7 here: row 02 is still on top with its fifth flag set, so this fills row 03. Both are now
  // parts of one key but differ in the first flag, and the message names both.
  segment(1, "12", "4", "YNNNNN");
  person.enter();
  EXPECT_THAT(person, Shows("QRN4545E Rows 02 to 03"));
  EXPECT_EQ(person.choose(Action::view), "QRN4704E");
}

TEST_F(Files, AnAlternateIndexTakesAKeyOfItsBaseAndKeepsTheBase) {
  beginOrders();
  segment(3, "10", "4", "YNNNYN");
  person.press(Aid::pf8);
  segment(1, "20", "6", "YNNNNN");
  ASSERT_EQ(person.enter(), "QRN4709I");
  const std::string base = storedRecord("FORDERS");
  // Offset 0 is stored as position 1, with length 8. Then come the maximum 100 (64 00), the record
  // length 80 (50 00), the page size 1024 (00 04) and 2 keys, as the two joined parts count as
  // one.
  EXPECT_EQ(hexAt(base, 94, 4) + " / " + hexAt(base, 102, 14),
            "01 00 08 00 / 64 00 50 00 00 04 02 00 00 00 00 00 01 00");
  // Offset 10 becomes position 11, length 4, and the flags add up to 11 hex: 1 for the first and
  // 10 hex for the fifth.
  EXPECT_EQ(hexAt(base, 136, 6), "0B 00 04 00 11 00");

  person.press(Aid::pf3);
  person.open(Action::add, "BYNAME", "MINE");
  person.fill("Organisation", "A").fill("Base file", "ORDERS").fill("Base key number", "1");
  person.expectRefusals({{{{"Base key number", "2"}}, "QRN4548E"},
                         {{{"Base key number", "0"}}, "QRN4659E"},
                         {{{"Base file", "NONE"}}, "QRN4547E"}});
  ASSERT_EQ(person.enter(), "QRN4709I");
  // Base key 1 starts at position 11, and its length 0A is the sum of both its parts, 4 and 6.
  EXPECT_EQ(hexAt(storedRecord("FBYNAME"), 92, 6), "01 00 0B 00 0A 00");
  EXPECT_EQ(person.enter(), "");

  person.press(Aid::pf3);
  person.open(Action::erase, "ORDERS");
  EXPECT_EQ(person.enter(), "QRN4703I");
  // Going to the action bar and back leaves the question open, so the next ENTER confirms it. It
  // is then refused, as BYNAME is built on ORDERS.
  EXPECT_EQ(person.hit(Aid::pf10), "QRN4703I");
  person.press(Aid::pf10);
  EXPECT_EQ(person.enter(), "QRN4559E");
  person.press(Aid::pf3);
  person.open(Action::erase, "QRNMSFSC");
  // This refusal comes at the first ENTER, in place of the question.
  EXPECT_EQ(person.enter(), "QRN4597E");
}

TEST_F(Files, TheSuppliedOnesCanBeChangedAndKeepTheirLayout) {
  const auto layoutOf = [](std::string_view record) {
    return hexAt(record, 0, offsetof(resdefs::FileDefinition, description));
  };
  for (const std::string& before : storedRecords("F")) {
    SCOPED_TRACE(before.substr(1, 8));
    person.open(Action::update, before.substr(1, 8));
    EXPECT_EQ(person.enter({{"Description", "CHANGED"}}), "QRN4710I");
    EXPECT_EQ(layoutOf(storedRecord(before.substr(0, sizeof(ResDefKey)))), layoutOf(before));
    person.press(Aid::pf3);
  }
}

TEST_F(Files, AnEntrySequencedFileIsShownWithoutItsPrefixAndKeepsALongPath) {
  beginOrders();
  ASSERT_EQ(person.enter({{"Organisation", "E"}}), "QRN4709I");
  EXPECT_EQ(person.value("Record length"), "0080");
  const std::string stored = storedRecord("FORDERS");
  // An entry-sequenced record is stored with 5 more bytes than the screen shows: 100 becomes 105
  // (69), 80 becomes 85 (55), and the key at offset 0 moves from position 1 to 6.
  EXPECT_EQ(hexAt(stored, 102, 4) + " / " + hexAt(stored, 136, 4), "69 00 55 00 / 06 00 08 00");

  ResDefRecord record{};
  copyBytes(bytesOf(record), asBytes(stored));
  // The path is put into the record directly, not typed. A change to the page size alone must then
  // keep all 60 bytes of it.
  record.as<resdefs::FileDefinition>().path = Name<60>::filled('P');
  define(record);
  person.press(Aid::clear).press(Aid::pf3);
  person.open(Action::update, "ORDERS");
  EXPECT_EQ(person.enter({{"Page size", "2048"}}), "QRN4710I");
  EXPECT_EQ(storedRecord("FORDERS").substr(24, 60), std::string(60, 'P'));
}

}  // namespace
}  // namespace kova::test
