/*
 * Compiles a small form from source, stores its record in the map file and lets programs send and
 * receive it at a Terminal. formRecord() makes the record and replaceMap() files it under kKey,
 * which has to happen before a program sends the map. Form is the program's view of the same
 * fields, so its members, the map source and the prefix size must change together. The last test
 * swaps records under a running monitor.
 */
#include "data/compiler/map.h"
#include "common/map_field.h"
#include "platform/filemgr/keyed_file.h"
#include "tests/support/machine.h"
#include "tests/terminal_control/fixture.h"

namespace kova::test {
namespace {

using filemgr::FileStatus;

constexpr ScreenKey kKey{"FORMS", "FORM"};

// Field decides what stands before each field's data: PlainField goes with prefix 3 in the map
// source, MapField with prefix 5. Order and widths (6, 6, 6, 80) repeat the list in formRecord().
template <template <std::size_t> class Field>
struct Form {
  static constexpr Name<8> kMapset = kKey.mapset;
  static constexpr Name<8> kMap = kKey.map;

  MapPrefix prefix;
  Field<6> name;
  Field<6> town;
  Field<6> kept;
  Field<80> message;
};

// Each bracket takes a screen column of its own and shows as a blank, so on row 2 the data of Name
// starts in column 7 and that of Town in column 20.
std::string formRecord(std::string_view prefixSize, std::string_view title = "Form") {
  const std::string source =
      "mapset FORMS\nmap FORM Form\nprefix " + std::string(prefixSize) + "\n| " + std::string(title) + R"(
| Name[      ] Town[Oslo  ] Kept[as is ]
row 24
|{
  name 6
  town 6
  kept 6 modified
  message 80
)";
  return data::screenRecord(data::parseMaps(data::splitSource("form", source)).front());
}

// From outside the monitor, as an import does it. An empty record only deletes.
void replaceMap(std::string_view record) {
  initWorkDirectory();
  filemgr::KeyedFile file;
  ASSERT_EQ(file.open(workPath("DATA/QRNMSFSC.BTR")), FileStatus::ok);
  std::vector<Byte> old(kMaxScreenRecordSize);
  // A successful read leaves the file positioned on the record that erase() then removes. Without
  // this the insert would meet a record of the same key.
  if (file.read(bytesOf(kKey), old)) {
    ASSERT_EQ(file.erase(), FileStatus::ok);
  }
  if (!record.empty()) {
    ASSERT_EQ(file.insert(asBytes(record)), FileStatus::ok);
  }
}

template <class Map>
void checkRoundTrip(std::string_view prefixSize) {
  replaceMap(formRecord(prefixSize));
  HostedMonitor monitor = monitorWith({{"FORM", [](Task& task) {
                                          Map map{};
                                          map.town.placeCursor();
                                          // The literal is split because \x11AB would be read as
                                          // one hexadecimal escape. \x11 and \x1D are orders in a
                                          // 3270 data stream; as field data they must show as
                                          // blanks. The text has 82 characters for a field of 80,
                                          // so the E and one dot are cut off.
                                          map.message.set(
                                              "Order \x11"
                                              "AB\x1D stays text" +
                                              std::string(60, '.') + "E");
                                          map.message.attribute = Attribute::skipBright;
                                          task.sendMap(map);
                                          EXPECT_EQ(task.receiveMap(map), Condition::normal);
                                          EXPECT_EQ(map.name.data, "ADA");
                                          EXPECT_EQ(map.name.length, 3);
                                          EXPECT_TRUE(map.town.erased());
                                          // Nobody typed here: the modified attribute in the map
                                          // source makes the field come back, upper-cased like the
                                          // typed name.
                                          EXPECT_EQ(map.kept.data, "AS IS");
                                          EXPECT_FALSE(map.message.received());

                                          // After reset() the received AS IS is not sent, so the
                                          // screen keeps as is. name still holds ADA, which
                                          // replaces the typed ada.
                                          map.kept.reset();
                                          map.message.set("Again");
                                          // With data only and no erase, the map's own texts are
                                          // not sent again, so Town stays empty instead of going
                                          // back to Oslo. Cursor 5 counts from 0 and means row 1,
                                          // column 6.
                                          task.sendMap(map, {.erase = false, .cursor = 5, .dataOnly = true});
                                          // PA2 brings no field data, which ends the receive with
                                          // mapFail; the aid is set all the same.
                                          EXPECT_EQ(task.receiveMap(map), Condition::mapFail);
                                          EXPECT_EQ(task.aid(), Aid::pa2);
                                          task.send("Done");
                                        }}});
  Terminal terminal;
  terminal.run("FORM");
  EXPECT_EQ(terminal.row(2), " Name         Town Oslo    Kept as is");
  EXPECT_EQ(terminal.cursor(), (Place{2, 20}));
  EXPECT_EQ(terminal.inputAfter("Kept").length, 6);
  EXPECT_THAT(terminal.row(24), testing::StartsWith("Order  AB  stays text..."));
  EXPECT_EQ(terminal.row(24).size(), 80);
  EXPECT_TRUE(terminal.fieldAt({24, 1}).bright);

  terminal.fill("Name", "ada").fill("Town", "").press(Aid::enter);
  EXPECT_EQ(terminal.row(2) + terminal.row(24), " Name ADA     Town         Kept as isAgain");
  EXPECT_EQ(terminal.cursor(), (Place{1, 6}));
  EXPECT_THAT(terminal.press(Aid::pa2), Shows("Done"));
}

TEST(Maps, GoToTheScreenAndBackWithShortPrefixes) { checkRoundTrip<Form<PlainField>>("3"); }
TEST(Maps, GoToTheScreenAndBackWithLongPrefixes) { checkRoundTrip<Form<MapField>>("5"); }

TEST(Maps, SuitTheTerminalAndLetAHandledKeyWinOverMapFail) {
  define("terminal WIDE rows=27 columns=132 colour=no\nterminal TINY rows=12 columns=40");
  replaceMap(formRecord("5"));
  HostedMonitor monitor = monitorWith({{"FORM", [](Task& task) {
                                          Form<MapField> map{};
                                          map.town.colour = Colour::red;
                                          task.sendMap(map);
                                          task.handleKeys({Aid::pf3});
                                          task.receiveMap(map, {});
                                          task.send("Got " + std::string(map.name.text()) + ".");
                                        }}});
  Terminal standard;
  EXPECT_EQ(standard.run("FORM").inputAfter("Town").colour, Colour::red);
  // No field asked for the cursor, so it goes to the first input field.
  EXPECT_EQ(standard.cursor(), (Place{2, 7}));
  // Clear brings no field data either, so name is as empty as it was initialised and the program
  // goes on to its answer.
  EXPECT_THAT(standard.press(Aid::clear), Shows("Got ."));

  Terminal wide({.id = "WIDE"});
  EXPECT_NE(wide.run("FORM").inputAfter("Town").colour, Colour::red);
  EXPECT_THAT(wide.fill(Place{2, 7}, "WIDE").press(Aid::enter), Shows("Got WIDE."));
  // The form uses row 24 and a field of 80, while this terminal has 12 rows of 40 columns, so the
  // program abends.
  EXPECT_THAT(Terminal({.id = "TINY"}).run("FORM"), Shows("QRN9002E"));
}

TEST(Maps, FollowTheFileAndRefuseRecordsThatAreNotSound) {
  // One monitor serves all the cases, so each send must go by the record that is in the file now
  // and not by one read earlier.
  HostedMonitor monitor =
      monitorWith({{"VIEW", [](Task& task) {
                      task.prepare(Condition::invReq);
                      task.block().name = kKey.map;
                      task.block().mapset = kKey.mapset;
                      // invReq is named as acceptable, so a refusal comes back to the program,
                      // which can report it, instead of ending the task.
                      if (task.issue(Command::send, " M M E   M", {}, Condition::invReq) == Condition::invReq)
                        task.send("Refused");
                    }}});
  const std::string sound = formRecord("5");
  // Changes a single byte in a copy, so each such case differs from the sound record in one place
  // and keeps its length.
  const auto withByte = [&sound](std::size_t offset, char value) {
    return std::string(sound).replace(offset, 1, 1, value);
  };
  // The new title proves that a replaced record is used. The empty record leaves no map at all;
  // the last four are a byte short, or have one altered byte in the header or in the first field's
  // row.
  const std::pair<std::string, std::string> cases[] = {
      {sound, "Form"},
      {formRecord("5", "Changed"), "Changed"},
      {"", "Refused"},
      {sound.substr(0, sound.size() - 1), "Refused"},
      {withByte(offsetof(ScreenHeader, format), 'X'), "Refused"},
      {withByte(offsetof(ScreenHeader, symbolicSize), 20), "Refused"},
      {withByte(sizeof(ScreenHeader) + offsetof(kova::ScreenField, row), 24), "Refused"},
  };
  Terminal terminal;
  for (const auto& [record, expected] : cases) {
    replaceMap(record);
    EXPECT_THAT(terminal.run("VIEW"), Shows(expected));
  }
}

}  // namespace
}  // namespace kova::test
