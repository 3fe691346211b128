/*
 * Drives the conversion table screens as an operator would and compares both the messages and the
 * bytes that end up in the records. All but the last test work on one table, type FC and name
 * AB?D*, whose key prefix is kTable; open() brings up one of its entries and stored() reads one
 * back. A table begins with its default entry D, which numbered entries need, while code pages and
 * the list of fields are kept in a header record with the number 000. The last test stores a
 * record of its own instead, with counts larger than the screen can show.
 */
#include "common/resdefs/conversion_entries.h"
#include "tests/resdef/operator.h"

namespace kova::test {
namespace {

// In the key, ? becomes FF and * fills the rest of the eight-byte name with FF. The literal is
// split because the D would otherwise be read as a further digit of the hexadecimal escape.
constexpr std::string_view kTable =
    "CFCAB\xFF"
    "D\xFF\xFF\xFF\xFF";

class Conversions : public testing::Test {
 protected:
  // Goes back to the list first, since an entry is opened from there, and returns the message that
  // the choice gave.
  std::string open(Action action, std::string_view entry) {
    if (!person.onList()) person.press(Aid::pf3);
    return person.choose(action, {{"Type . .", "FC"}, {"Name . .", "AB?D*"}, {"Entry . .", entry}});
  }

  void field(unsigned row, std::string_view type, std::string_view offset, std::string_view length) {
    // The row counts from 0 on the page now shown, so after paging the same number means another
    // field of the list.
    person.fill({16 + row, 9}, type).fill({16 + row, 15}, offset).fill({16 + row, 23}, length);
  }

  static std::string stored(std::string_view entry) { return storedRecord(std::string(kTable).append(entry)); }

  MonitorProcess monitor;
  Operator person{Choice::conversions};
};

TEST_F(Conversions, ATableFromItsDefaultEntryToItsEnd) {
  // A numbered entry is refused as long as the table has no default entry. Entry 255 is another
  // way to ask for that default.
  EXPECT_EQ(open(Action::add, "001"), "QRN6514E");
  open(Action::add, "255");
  // The warning holds the entry back once; a second ENTER with nothing changed stores it.
  EXPECT_EQ(person.enter({{"Client code page", "1252"}}), "QRN6500W");
  EXPECT_EQ(person.enter(), "QRN4818I");
  // The header is written along with the default: 1252 is 04E4 hex and 37 is 0025, both low byte
  // first.
  EXPECT_EQ(hexAt(stored("000"), 21, 4), "E4 04 25 00");

  open(Action::add, "1");
  EXPECT_EQ(person.enter({{"length", "2"}, {"Value", "X'C1C2'"}}), "QRN4818I");
  EXPECT_TRUE(person.fieldAt({23, 5}).bright);
  EXPECT_EQ(hexAt(stored("001"), 25, 2) + " / " + hexAt(stored("001"), 151, 2), "C1 C2 / FE FF");
  EXPECT_EQ(person.enter({{"Host CCSID", "500"}}), "QRN4819I");
  // The CCSID was changed on the screen of entry 001 but belongs to the whole table, so it lands
  // in the header: 500 is 01F4 hex.
  EXPECT_EQ(hexAt(stored("000"), 23, 2), "F4 01");
  EXPECT_EQ(person.enter({{"Entry  .", "2"}}), "QRN4819I");
  person.press(Aid::pf3).press(Aid::pf7);
  // A new number moves the entry: 002 is listed and 001 is gone. The default stands behind the
  // numbered entries.
  EXPECT_EQ(person.row(11), " _  FC    AB?D*      002    X'C1C2'");
  EXPECT_EQ(person.row(12), " _  FC    AB?D*        D");
  EXPECT_EQ(person.row(13), " _");

  open(Action::update, "D");
  EXPECT_EQ(person.enter({{"Entry  .", "7"}}), "QRN6501E");
  open(Action::erase, "D");
  EXPECT_EQ(person.enter(), "QRN4812I");
  // The question was answered, but the default cannot go while entry 002 still needs it.
  EXPECT_EQ(person.enter(), "QRN6501E");

  person.press(Aid::pf3);
  person.mark(0).mark(1).enter();
  // The marks are worked off from the top, 002 before D, so the default is the last to go and its
  // deletion succeeds. The header disappears with it.
  for (const std::string_view message : {"QRN4812I", "QRN4820I", "", "QRN4812I", "QRN4820I", ""}) {
    EXPECT_EQ(person.enter(), message);
  }
  EXPECT_EQ(storedRecords("C").size(), 0U);
}

TEST_F(Conversions, FieldsAreCheckedAndKeyFieldsGoIntoTheHeader) {
  open(Action::add, "D");
  person.expectRefusals({{{{"Resource type", "XX"}}, "QRN6505E"},
                         {{{"Resource name", "AB*C"}}, "QRN4880E"},
                         {{{"Resource name", "?*"}}, "QRN4881E"},
                         {{{"Entry  .", "256"}}, "QRN6506E"},
                         {{{"Client code page", "99999"}}, "QRN6507E"},
                         {{{"Client code page", "USRD"}}, "QRN6507E"},
                         {{{"offset", "1"}}, "QRN6503E"},
                         {{{"length", "800"}, {"Entry  .", "1"}}, "QRN6517E"},
                         {{{"Value", "X'C1'"}, {"length", "2"}, {"Entry  .", "1"}}, "QRN6508E"},
                         {{{"Value", "X'G1'"}, {"length", "1"}, {"Entry  .", "1"}}, "QRN6555E"},
                         {{{"Fields to convert", "1"}}, "QRN6509E"}});
  ASSERT_EQ(person.enter({{"Client code page", "USR"}, {"Host CCSID", ""}}), "QRN4818I");

  open(Action::add, "H");
  EXPECT_EQ(person.value("Client code page"), "USR");
  field(0, "C", "0", "4");
  person.press(Aid::pf8);
  field(2, "I", "2", "4");
  person.press(Aid::pf7);
  person.enter({{"Fields to convert", "2"}});
  // The first field covers bytes 0 to 3 and the second 2 to 5. A page has seven rows, so the third
  // row of the second page is 010, which is now on top.
  EXPECT_THAT(person, Shows("QRN6511E This field overlaps the one in row 001"));
  EXPECT_EQ(person.fieldAt({16, 4}).text, "010");
  field(0, "I", "4", "3");
  EXPECT_EQ(person.enter(), "QRN6519E");
  field(0, "60", "4", "3");
  EXPECT_EQ(person.enter(), "QRN4818I");
  // The unused rows between the two fields are not stored: after the count 02 00 come type 03,
  // offset 0, length 4 and at once type 3C, which is 60, offset 4, length 3.
  EXPECT_EQ(hexAt(stored("000"), 21, 16), "FF FF 00 00 02 00 03 00 00 04 00 3C 04 00 03 00");

  open(Action::erase, "H");
  person.enter();
  EXPECT_EQ(person.enter(), "QRN4820I");
  // Erasing H empties the list of fields but keeps the header record, because the default entry
  // still exists.
  EXPECT_EQ(hexAt(stored("000"), 21, 7), "FF FF 00 00 00 00 00");
}

TEST_F(Conversions, AValueShownAsCharactersKeepsItsControlBytes) {
  open(Action::add, "D");
  person.enter();
  open(Action::add, "1");

  // 126 bytes leave no room for the mark of a hexadecimal value.
  std::string digits;
  while (digits.size() < 2 * 126) digits += "410001C17FFF";
  person.fill("length", "126").fill("Value", "").type("X'" + digits + "'");
  ASSERT_EQ(person.enter(), "QRN4818I");
  const std::string added = stored("001");

  // Nor is it changed by being shown so: the blanks that follow it stay.
  EXPECT_EQ(person.enter(), "");
  EXPECT_EQ(person.value("Entry  ."), "");
  open(Action::update, "1");
  EXPECT_EQ(person.enter(), "");
  EXPECT_TRUE(person.onList());
  EXPECT_EQ(stored("001"), added);

  open(Action::update, "1");
  EXPECT_EQ(person.enter({{"offset", "8"}}), "QRN4819I");
  EXPECT_EQ(hexAt(stored("001"), 25, 6), "41 00 01 C1 7F FF");
  // The new offset must leave the rest of the record, from byte 151 on, as it was.
  EXPECT_EQ(stored("001").substr(151, 129), added.substr(151, 129));
}

// The lines of a value are one text: what ends a line within it is the value's own.
TEST_F(Conversions, AValueGoesOnFromLineToLineAsTyped) {
  open(Action::add, "D");
  person.enter();
  open(Action::add, "1");
  // The blank and the underscore are the 50th and 51st characters. Both must survive being shown
  // and sent back with the changed offset.
  const std::string value = std::string(49, 'A') + " _XY";
  person.fill("length", "53").fill("Value", "").type(value);
  ASSERT_EQ(person.enter(), "QRN4818I");
  EXPECT_EQ(stored("001").substr(25, 53), value);
  EXPECT_EQ(person.enter({{"offset", "8"}}), "QRN4819I");
  EXPECT_EQ(stored("001").substr(25, 53), value);
}

TEST_F(Conversions, ImportedCountsAreBounded) {
  // Both count and length are far above 255 here, yet the screen shows 255 for each. Paging stops
  // at row 249, the start of the last seven rows up to 255.
  auto wild = filledWith<resdefs::ConversionSelection>(0x7E);
  wild.key = {wild.kKind, "PC", "WILD", "001", ""};
  storeRecord(resdefs::recordOf(wild));
  person.press(Aid::clear);
  person.mark(0).enter();
  EXPECT_EQ(person.value("Fields to convert") + person.value("length"), "255255");
  for (int page = 0; page < 37; ++page) person.press(Aid::pf8);
  EXPECT_EQ(person.fieldAt({16, 4}).text, "249");
  EXPECT_EQ(person.enter(), "");
}

}  // namespace
}  // namespace kova::test
