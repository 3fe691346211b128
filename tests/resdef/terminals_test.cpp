// Connections and terminals, which share their kind of record.
#include "common/resdefs/terminal_definitions.h"
#include "tests/resdef/operator.h"

namespace kova::test {
namespace {

using testing::IsEmpty;

class Links : public testing::Test {
 protected:
  MonitorProcess monitor;
};

TEST_F(Links, AConnectionFromItsAddToItsDelete) {
  Operator first(Choice::connections);
  first.open(Action::add, "SYSB", "MINE");
  // An empty id means that the entries were accepted and the next page came up without a message.
  EXPECT_EQ(first.enter({{"Kind", "TCP"}}), "");
  EXPECT_EQ(first.cursor(), first.inputAfter("Local host").start);
  EXPECT_THAT(first.press(Aid::pf1), Shows("A TCP/IP connection"));
  first.press(Aid::pf3);
  EXPECT_EQ(first.enter({{"Remote host", "HOST"}}), "QRN4829I");
  const std::string added = storedRecord("TSYSB");
  // Connections and terminals both have keys that begin with T. Byte 511 tells them apart: S here,
  // T in a terminal.
  EXPECT_EQ(added.substr(29, 1) + added[511], "TS");
  EXPECT_EQ(hexAt(added, 104, 8), "25 00 00 00 00 40 00 00");
  EXPECT_EQ(hexAt(added, 192, 4) + " / " + hexAt(added, 518, 4), "00 00 00 00 / 20 0C 56 00");
  EXPECT_EQ(first.enter(), "");
  EXPECT_THAT(first, Shows("ENTER goes on to the settings"));

  Operator second(Choice::connections);
  first.press(Aid::pf3);
  first.open(Action::update, "SYSB");
  // Both operators now hold the same state of the definition. Once the first has saved, the second
  // is refused because its copy is out of date, while the first can save again from its own latest
  // state. CLEAR fetches the current record for the second, which then shows the 5 sessions as 05.
  second.open(Action::update, "SYSB");
  first.expectRefusals({{{{"Kind", "TCQ"}}, "QRN4569E"}});
  EXPECT_EQ(first.enter({{"Remote port", "1435"}}), "QRN4830I");
  EXPECT_EQ(second.enter(), "QRN4832E");
  EXPECT_EQ(first.enter({{"Sessions", "5"}}), "QRN4830I");
  second.press(Aid::clear);
  EXPECT_EQ(second.value("Sessions"), "05");

  EXPECT_EQ(second.enter({{"Group", "OTHER"}}), "QRN4830I");
  // The group begins at byte 13 of the key. The lookup would throw if the definition under the old
  // group were still there.
  EXPECT_EQ(storedRecord("TSYSB").substr(13, 5), "OTHER");
  second.choose(Action::erase);
  // The first ENTER only brings the question, the second deletes, and the third goes back to the
  // list.
  EXPECT_EQ(second.enter(), "QRN4823I");
  EXPECT_EQ(second.enter(), "QRN4831I");
  second.enter();
  EXPECT_TRUE(second.onList());
  EXPECT_THAT(storedRecords("TSYSB"), IsEmpty());
  // The first operator still has the deleted definition on the screen.
  EXPECT_EQ(first.enter(), "QRN4838E");
}

TEST_F(Links, ConnectionFieldsAreChecked) {
  Operator person(Choice::connections);
  person.open(Action::add, "SYSB", "KOVASYS");
  // The priority and the name are both wrong here. The cursor must be in the first entry, so the
  // priority is reported before the name.
  person.expectRefusals({{{{"Priority", "300"}, {"Connection name", ""}}, "QRN4876E"},
                         {{{"Priority", "   "}}, "QRN4723E"},
                         {{{"Connection name", "T001"}}, "QRN4528E", "Group"},
                         {{{"Kind", "TCPX"}}, "QRN4569E"},
                         {{{"Buffer size", "511"}}, "QRN4628E"},
                         {{{"Buffer size", "5 12"}}, "QRN4839E"},
                         {{{"Attach security", "X"}}, "QRN4695E"}});
  person.enter();
  // The percent sign is accepted in Local LU, where it stays until the add, but is refused in Mode
  // name.
  person.fill("Mode name", "MODE").fill("Local LU", "A%").fill("Partner LU", "B");
  person.expectRefusals({{{{"Mode name", "A%"}}, "QRN4893E"}, {{{"Partner LU", ""}}, "QRN4690E"}});

  // Stored behind the operator's back, when the name has already passed the first page. The clash
  // is therefore found at the write, and another name on the same screen settles it.
  storeRecord(tcpConnection("SYSB", "KOVASYS"));
  EXPECT_EQ(person.enter(), "QRN4826E");
  EXPECT_EQ(person.enter({{"Connection name", "SYSC"}}), "QRN4829I");

  person.enter();
  person.enter({{"Connection name", "SYSD"}, {"Kind", "NETB"}});
  person.expectRefusals({{{{"Adapter", "2"}}, "QRN4652E"}});
  EXPECT_EQ(person.enter({{"Adapter", "1"}, {"Partner system", "FAR"}}), "QRN4829I");
  EXPECT_EQ(storedRecord("TSYSD").substr(81, 8), "FAR     ");
}

// A NetBIOS connection takes any letter for its attach security, and stores an unknown one as a zero byte,
// which would read back as a field left empty.
TEST_F(Links, AWrittenConnectionKeepsWhatTheScreenShowed) {
  Operator person(Choice::connections);
  person.open(Action::add, "NN02", "GRPB");
  ASSERT_EQ(person.enter({{"Kind", "NETB"}, {"Attach security", "X"}}), "");
  EXPECT_EQ(person.enter({{"Adapter", "0"}, {"Partner system", "SYSC"}}), "QRN4829I");
  EXPECT_EQ(storedRecord("TNN02")[99], '\0');
  // The screen keeps the typed letter instead of showing the stored zero byte as an empty field.
  EXPECT_EQ(person.value("Attach security"), "X");
  EXPECT_EQ(person.enter(), "");
  EXPECT_THAT(person, Shows("ENTER goes on to the settings"));
  EXPECT_EQ(person.value("Attach security"), "X");

  person.press(Aid::pf3);
  person.open(Action::update, "NN02", "GRPB");
  EXPECT_EQ(person.enter({{"Attach security", "X"}, {"Sessions", "3"}}), "QRN4830I");
  EXPECT_EQ(person.value("Attach security"), "X");
  // ENTER on an unchanged screen must leave for the list without another write, so the record is
  // compared before and after.
  const std::string changed = storedRecord("TNN02");
  EXPECT_EQ(person.enter(), "");
  EXPECT_TRUE(person.onList());
  EXPECT_EQ(storedRecord("TNN02"), changed);
}

TEST_F(Links, ATerminalAndAConnectionWithOneKeyAreKeptApart) {
  // The two names are stored in opposite order: the terminal TWIN before its connection, the
  // connection TWO before its terminal. Among equal keys the one stored first is read first, so
  // each program has to pass over the other kind at least once.
  define("terminal TWIN\n");
  storeRecord(tcpConnection("TWIN", "TEST"));
  storeRecord(tcpConnection("TWO", "TEST"));
  define("terminal TWO\n");
  // The blank ends the name, so longer names that begin with TWO do not match.
  const std::string connection = storedRecords("TTWO ")[0];

  Operator terminals(Choice::terminals);
  terminals.open(Action::erase, "TWO", "TEST");
  terminals.enter();
  EXPECT_EQ(terminals.enter(), "QRN4771I");
  // Only the connection is left under this key, and it is byte for byte what it was.
  EXPECT_EQ(storedRecord("TTWO "), connection);

  Operator connections(Choice::connections);
  EXPECT_EQ(connections.page(), "TWIN-TWO");
  const std::string terminal = storedRecords("TTWIN")[0];
  connections.open(Action::update, "TWIN");
  EXPECT_EQ(connections.enter({{"Sessions", "2"}}), "QRN4830I");
  EXPECT_EQ(storedRecords("TTWIN")[0], terminal);
}

TEST_F(Links, BothPagesOfATerminalAreChecked) {
  Operator person(Choice::terminals);
  person.open(Action::add, "T009", "MINE");
  person.expectRefusals({{{{"Printer", "LPT0"}}, "QRN4857E"}, {{{"Type", "X"}}, "QRN4570E"}});
  person.fill("Close printer", "");
  EXPECT_EQ(person.enter({{"Type", "A"}, {"Printer", "PRN:"}}), "QRN4587E");
  person.fill("Serial port", "COM2").fill("Line speed", "9600");
  person.expectRefusals({{{{"Rows", "44"}}, "QRN4773E"},
                         {{{"Line speed", "2000"}}, "QRN4588E"},
                         {{{"Code page", "932"}}, "QRN4701E"},
                         {{{"Code page", "1252"}}, "QRN4701E"},
                         {{{"Shift markers", "Y"}, {"Rows", "0"}}, "QRN4699E"},
                         {{{"Auto-connect", "N"}, {"Session kind", "F"}}, "QRN4892E"},
                         {{{"User area", "256"}}, "QRN4697E"}});
  // Code page 1004 is questioned, not refused like 932 and 1252: the first ENTER warns, and a
  // second one with nothing changed adds the terminal.
  EXPECT_EQ(person.enter({{"Code page", "1004"}}), "QRN4702W");
  EXPECT_EQ(person.enter(), "QRN4769I");
  const std::string added = storedRecord("TT009");
  // Numbers are stored low byte first: EC 03 at offset 94 is 0x03EC, the code page 1004. The
  // printer PRN: is stored without its colon and ends in a zero byte, 50 52 4E 00.
  EXPECT_EQ(hexAt(added, 90, 29),
            "43 48 97 03 EC 03 18 00 50 00 19 00 01 00 50 00 00 00 50 52 4E 00 20 20 55 54 47 00 4E");
  // The escape takes three octal digits, so the text goes on with 09600, the line speed in five
  // digits. The length of 12 is needed because the string would otherwise stop at the zero byte.
  EXPECT_EQ(added.substr(511, 12), std::string("TNCOM2\00009600", 12));
  EXPECT_EQ(hexAt(added, 533, 6), "20 1C 56 00 59 59");
  // After the add, ENTER brings an empty form for the next terminal.
  EXPECT_EQ(person.enter(), "");
  EXPECT_EQ(person.value("Terminal id"), "");
}

// The warning comes between the add and the change of what was added.
TEST_F(Links, ATerminalJustAddedTakesAQuestionedCodePage) {
  Operator person(Choice::terminals);
  person.open(Action::add, "T009", "MINE");
  ASSERT_EQ(person.enter(), "QRN4769I");
  person.press(Aid::pf8);
  EXPECT_EQ(person.enter({{"Code page", "1004"}}), "QRN4702W");
  // The terminal is already stored, so confirming the warning must give the message of a change,
  // QRN4770I, and not that of an add.
  EXPECT_EQ(person.enter(), "QRN4770I");
  EXPECT_EQ(hexAt(storedRecord("TT009"), 94, 2), "EC 03");
}

TEST_F(Links, ClearUndoesTypingAndStaysOnItsPage) {
  Operator person(Choice::terminals);
  person.open(Action::update, "T004");
  person.press(Aid::pf8).fill("Rows", "30").press(Aid::clear);
  // Rows is on the second page, so finding it at all shows that CLEAR has not gone back to the
  // first.
  EXPECT_EQ(person.value("Rows"), "24");
  EXPECT_EQ(person.enter({{"Rows", "32"}}), "QRN4770I");
}

TEST_F(Links, AnOlderTerminalIsUpgradedWhenViewed) {
  ResDefRecord record{};
  // The stored record may be shorter than the buffer, so the rest stays zero from the
  // initialization.
  copyBytes(bytesOf(record), asBytes(storedRecord("TT004")));
  record.as<resdefs::TerminalDefinition>().level = resdefs::Level::current;
  record.as<resdefs::TerminalDefinition>().installationData = "JUNK";
  define(record);

  Operator person(Choice::terminals);
  person.open(Action::view, "T004");
  EXPECT_EQ(person.enter(), "QRN4772E");
  // The text put into the older record must not come through the upgrade.
  EXPECT_EQ(person.value("Installation data"), "");
  // Viewing is enough for the upgraded record to be written back to the file.
  EXPECT_EQ(hexAt(storedRecord("TT004"), 533, 2), "20 1C");
  EXPECT_EQ(person.enter(), "");
}

}  // namespace
}  // namespace kova::test
