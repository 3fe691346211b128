/*
 * Runs the data compilers on small sources written in the tests and compares the maps, help pages,
 * messages and definitions they make with values worked out by hand. Faulty sources go through
 * expectComplaints, which expects a SourceError that names the file and line. The message test
 * also needs a folder with program code, because it measures only the messages that the code
 * shows.
 */
#include <gmock/gmock.h>

#include <cstdlib>

#include "common/resdefs/terminal_definitions.h"
#include "data/compiler/definitions.h"
#include "data/compiler/map.h"
#include "data/compiler/message_fit.h"
#include "data/compiler/texts.h"
#include "platform/base/text.h"

namespace kova::data {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

struct Mistake {
  std::string source;
  std::string complaint;
};

// The head is put in front of each source and its lines count: after a head of two lines, the
// first line of a mistake is f:3. Only the beginning of the complaint is compared.
void expectComplaints(auto parse, std::initializer_list<Mistake> mistakes, const std::string& head = "") {
  for (const Mistake& mistake : mistakes) {
    EXPECT_THAT([&] { parse(splitSource("f", head + mistake.source)); },
                testing::ThrowsMessage<SourceError>(StartsWith(mistake.complaint)))
        << mistake.source;
  }
}

TEST(MapCompiler, PlacesFieldsWhereTheyAreDrawnAndKeepsTheListsOrder) {
  const std::vector<Map> maps = parseMaps(splitSource("f", R"(mapset SET
define footer
row 24
|{                | message
  message 80
end
map ONE One
length 200
| Name{>[__  ]    | name
|[_]{   }         | rows *2
use footer
  filler
  rows[2]
    mark 1
    text 3
  name 4 prompted
)"));
  ASSERT_EQ(maps.size(), 1);
  std::vector<std::string> placed;
  for (const PlacedField& field : maps[0].fields) {
    // Written as start+length@offset, followed by the field's first text. Starts count from 0 at
    // 80 to a row, so 81 is the second column of row two. Plain text such as Name has no place in
    // the symbolic map and shows offset 0.
    placed.push_back(std::to_string(field.start) + "+" + std::to_string(field.length) + "@" +
                     std::to_string(field.symbolicOffset) + field.text);
  }
  // In the symbolic map a field takes its length and 5 bytes more. The mark at 157 is followed by
  // the text at 157 + 6 = 163 and the second row's mark at 163 + 8 = 171; on the screen that row
  // lies 80 further on. The prompt in front of name is a field of its own, at 185.
  EXPECT_THAT(placed, ElementsAre("1+4@0Name", "6+1@185>", "8+4@191__", "81+1@157_", "84+3@163", "161+1@171_",
                                  "164+3@177", "1840+80@12"));
  // The filler takes up what is left of the 200 bytes. Twelve come first, message takes 85, the
  // two rows 2 * 14 = 28, the prompt 6 and name 9, together 140, so 60 remain.
  EXPECT_THAT(mapHeader(maps, "f"), HasSubstr("Reserved<60> filler1;"));

  const auto helpOf = [](std::string_view source) {
    return parseMaps(splitSource("f", "mapset SET\nmap ONE One\n" + std::string(source) + "| x\n"))[0].help;
  };
  EXPECT_EQ(helpOf(""), "ONE");
  EXPECT_EQ(helpOf("help ALL\n"), "ALL");
  EXPECT_EQ(helpOf("help none\n"), "");
}

TEST(MapCompiler, NamesTheLineOfAMistake) {
  // Length 19 shows the same sum at its smallest: 12 bytes and one field of 1 + 5 make 18.
  expectComplaints(parseMaps,
                   {
                       {"|[   ]\n  a 4", "f:3: 'a' is drawn 3 wide"},
                       {"|[ [\n  a 1", "f:3: more fields are drawn"},
                       {"|[\n  a 1\n  b 1", "f:5: 'b' is not drawn"},
                       {"|[ | c\n  a 1", "f:3: the field list has no further 'c'"},
                       {"| [\n  a 79", "f:3: 'a' runs over the edge"},
                       {"|[ x\n  a 1", "f:3: the text 'x' needs a free cell"},
                       {"|[\n  a 1 purple", "f:4: 'purple' is not a style"},
                       {"length 19\n|[\n  a 1", "f:2: the fields make a symbolic map of 18 bytes"},
                       {"| x | *24\n| y", "f:4: the screen has only 24 rows"},
                       {"use nothing", "f:3: 'nothing' is not defined"},
                       {"|\tx", "f:3: only printable"},
                       {"help TOOLONGNAME", "f:3: the help item"},
                   },
                   "mapset SET\nmap ONE One\n");
}

TEST(TextCompiler, MakesHelpPagesThatExpandToWhatWasWritten) {
  std::string source = "help ONE,TWO A title\n";
  // The long run of blanks inside each line shows that a page expands to the exact width that was
  // written.
  for (int line = 1; line <= 21; ++line) source += "|line " + std::to_string(line) + std::string(60, ' ') + "end\n";
  const std::vector<HelpItem> items = parseHelp(splitSource("f", source));
  // One text under two names makes an item for each, and the second has the same two pages under
  // its own key.
  ASSERT_EQ(items.size(), 2);
  const std::vector<HelpRecord> pages = items[1].records();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(asText(bytesOf(pages[1].key)), "TWO     02");
  EXPECT_EQ(pages[0].pageCount, 2);
  EXPECT_EQ(trimmed(pages[1].expandedText().substr(2 * HelpRecord::kLineLength)),
            "line 21" + std::string(60, ' ') + "end");

  const auto messages = parseMessages(splitSource("f", "QRN0001E No %1 here\n  Try\n  again.\nQRN0002I Done"));
  ASSERT_EQ(messages.size(), 2);
  EXPECT_THAT(messages[0].record.line(), StartsWith("QRN0001E No %1 here"));
  // The help shows an insert as "...", then an empty line, then the explanation with its lines
  // joined by single blanks. Its key leaves out the letter at the end of the message id.
  EXPECT_THAT(messages[0].help().pages, ElementsAre(ElementsAre("No ... here", "", "Try again.")));
  EXPECT_EQ(messages[0].help().records()[0].key.helpId, "QRN0001");
}

TEST(TextCompiler, NamesTheLineOfAMistake) {
  expectComplaints(parseMessages, {{"\nQRN01E Short", "f:2: 'QRN01E' is not a message id"},
                                   {"QRN0001E " + std::string(72, 'x'), "f:1: the text has 72"},
                                   {"  Stray", "f:1: an explanation belongs"}});
  expectComplaints(parseHelp, {{"help A Title\n|" + std::string(80, 'x'), "f:2: the line has 80"},
                               {"help A Title\ntext", "f:2: write: help"}});
  // An id needs four digits and a letter: QRNMSFSC has no digits and QRN1234 no letter, so one of
  // the three is found.
  const std::vector<Line> named = messageIdsIn("f", "QRNMSFSC\nuse(\"QRN1234W\", \"QRN1234\");");
  ASSERT_EQ(named.size(), 1);
  EXPECT_EQ(named[0].place() + named[0].text, "f:2QRN1234W");
}

// A folder of program text for one test, gone when the test ends.
class CodeFolder {
 public:
  explicit CodeFolder(std::string_view code) {
    // mkdtemp writes the folder's real name over the X's in path_, so the path is right only from
    // here on.
    if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("no temporary folder");
    writeIfChanged(path_ + "/program.cpp", code);
  }
  // A copy would remove the same folder a second time, or while the other still uses it.
  CodeFolder(const CodeFolder&) = delete;
  CodeFolder& operator=(const CodeFolder&) = delete;
  ~CodeFolder() { fs::remove_all(path_); }

  [[nodiscard]] std::string_view path() const { return path_; }

 private:
  std::string path_ = (fs::temp_directory_path() / "kova-code-XXXXXX").string();
};

TEST(MessageFit, MeasuresWhatCodeShowsWithItsInsertsAtTheirLongestAgainstTheNarrowestField) {
  const CodeFolder code(R"(show("QRN0001E"); show("QRN0002E", code); show("QRN0003E", name);)");
  const std::vector<Message> messages = parseMessages(splitSource("texts.msg", R"(QRN0001E Ten chars.
QRN0002E Code %1 is bad
QRN0003E Name %1 is bad
QRN0004E Shown by no code that the fields name, however long its text may be
)"));
  const std::vector<Map> maps = parseMaps(splitSource("maps.map", R"(mapset SET
map WIDE Wide
|{                            | message
  message 28
map NARROW Narrow
|{                       | message
  message 24
mapset OTHER
map SMALL Small
|{          | message
  message 10
)"));
  // The first field is as wide as the narrowest message field of SET, 24; the 10 of SMALL do not
  // count, as that map belongs to OTHER. The second names no map set and gives its width itself.
  // The third names a set without maps, which is reported too.
  const std::vector<OneLineField> fields = {
      {"the screens' line", {code.path()}, {"SET"}, "message"},
      {"the last row", {code.path()}, {}, {}, 19},
      {"the lost line", {code.path()}, {"NONE"}, "message"},
  };
  // With the id and its blank, QRN0002E takes 9 + 5 + 4 + 7 = 25 columns, one too many for 24.
  constexpr InsertLengths kInserts[] = {{"QRN0002E", {4, 0, 0}}};

  // A code takes its 4 characters, a name all of a request's 20; a text without inserts fills the last row exactly.
  EXPECT_EQ(messagesThatDoNotFit(messages, maps, fields, kInserts),
            "texts.msg:2: QRN0002E takes 25 columns with its inserts at their longest, and the screens' line has 24\n"
            "texts.msg:3: QRN0003E takes 41 columns with its inserts at their longest, and the screens' line has 24\n"
            "texts.msg:2: QRN0002E takes 25 columns with its inserts at their longest, and the last row has 19\n"
            "texts.msg:3: QRN0003E takes 41 columns with its inserts at their longest, and the last row has 19\n"
            "no map of NONE has a field message\n"
            "Shorten the text, or say in data/compiler/message_fit.cpp how long its inserts can be.\n");
  // Without an entry in the table the insert counts as 20 characters, so the same message grows
  // from 25 to 41.
  EXPECT_EQ(messagesThatDoNotFit(messages, maps, std::span(fields).first(1), {}),
            "texts.msg:2: QRN0002E takes 41 columns with its inserts at their longest, and the screens' line has 24\n"
            "texts.msg:3: QRN0003E takes 41 columns with its inserts at their longest, and the screens' line has 24\n"
            "Shorten the text, or say in data/compiler/message_fit.cpp how long its inserts can be.\n");
}

TEST(DefinitionCompiler, StoresSettingsAndSortsKeys) {
  const std::vector<Definition> definitions = parseDefinitions(splitSource("f", R"(group G
terminal T9 description="Wide one" rows=27
  columns=132 colour=no
keyboard K key=0x1C0D,sendAid,enter key=0x3C00,sendAid,pf2 key=0x0F09,tab red=0x04408404
)"));
  // The indented line goes on with the terminal above it, so the source makes two definitions, not
  // three.
  ASSERT_EQ(definitions.size(), 2);
  const std::string_view terminal = asText(definitions[0].record.stored());
  EXPECT_EQ(terminal.substr(0, 21), "TT9          G       ");
  EXPECT_EQ(terminal.substr(31, 8), "Wide one");
  EXPECT_EQ(terminal.substr(90, 2), " H");
  // Numbers are stored low byte first: 27 rows are 1B 00, 132 columns 84 00. The length is given
  // because the text contains zero bytes, at which it would otherwise end.
  EXPECT_EQ(terminal.substr(96, 6), std::string_view("\x1B\0\x84\0\x1C\0", 6));

  const KeyMapTable& keys = definitions[1].record.as<resdefs::KeyboardDefinition>().keys;
  EXPECT_THAT(std::span(keys.entries).first(keys.count), testing::SizeIs(3));
  // The keys are sorted by their low byte first: 0x3C00, 0x0F09, 0x1C0D, which is not the order of
  // the whole numbers. Tab sends nothing, so its aid is 0.
  EXPECT_THAT((std::array{keys.entries[0].aid, keys.entries[1].aid, keys.entries[2].aid}), ElementsAre('2', 0, '\''));
  EXPECT_EQ(keys.colours[1].reverse, 0x40);

  expectComplaints(parseDefinitions,
                   {{"program A\n  colour=yes", "f:3: 'colour' is given twice, or is not one of: description"},
                    {"transaction TOOLONG", "f:2: the name has 7"},
                    {"transaction A priority=256", "f:2: '256' is not a number"},
                    {"gadget A", "f:2: 'gadget' is not one of"}},
                   "group G\n");
}

}  // namespace
}  // namespace kova::data
