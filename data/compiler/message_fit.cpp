#include "data/compiler/message_fit.h"

#include <algorithm>
#include <optional>
#include <set>

#include "common/message_request.h"
#include "platform/base/text.h"

namespace kova::data {
namespace {

// --- Insert lengths ---

constexpr std::size_t kAny = sizeof(MessageInsert);  // what a request holds, and what a person may type
constexpr std::size_t kCode = 4;                     // a transaction, terminal or system id, an abend code
constexpr std::size_t kKeyword = 12;                 // a verb, option or object word of the command syntax tables
constexpr std::size_t kVariable = 11;                // a variable's name: '&' and up to 10 more, as the list takes it
constexpr std::size_t kLength = 5;                   // a length of a command's data, up to 32767
constexpr std::size_t kPosition = 2;                 // a position in a command's option descriptor
constexpr std::size_t kMisfit = 17;                  // "an option missing", or an option's name
constexpr std::size_t kRowNumber = 2;                // a row of a file's key layout
constexpr std::size_t kName = 8;                     // a resource's name or group
constexpr std::size_t kNone = 0;

constexpr InsertLengths kInsertLengths[] = {
    // message    %1         %2         %3
    {"QRN9001E", {kCode, kNone, kNone}},
    {"QRN9002E", {kCode, kCode, kNone}},
    {"QRN9003E", {kCode, kCode, kNone}},
    {"QRN0203E", {kKeyword, kNone, kNone}},
    {"QRN0210E", {kVariable, kNone, kNone}},
    {"QRN0220E", {kVariable, kNone, kNone}},
    {"QRN0230W", {kKeyword, kKeyword, kNone}},  // the typed word begins several verbs
    {"QRN0232W", {kAny, kKeyword, kNone}},
    {"QRN0266E", {kKeyword, kKeyword, kKeyword}},
    {"QRN0268E", {kKeyword, kLength, kKeyword}},
    {"QRN0269E", {kVariable, kKeyword, kLength}},
    {"QRN0274W", {kKeyword, kLength, kNone}},
    {"QRN0280E", {kKeyword, kKeyword, kKeyword}},  // the typed word begins both options
    {"QRN0298W", {kPosition, kCode, kMisfit}},
    {"QRN1325I", {kAny, kName, kName}},
    {"QRN2231E", {kCode, kNone, kNone}},
    {"QRN4545E", {kRowNumber, kRowNumber, kNone}},
};

// --- Fields ---

// A message alone on the last row of an 80-column screen, as the terminal's notice, CEDF's status line and CSSF write
// it, leaves room for the attribute of its own field and of the field that follows it.
constexpr std::size_t kLastRow = 78;

const std::vector<OneLineField>& kovaFields() {
  static const std::vector<OneLineField> fields = {
      {"the terminal's notice line", {"monitor/terminal"}, {}, {}, kLastRow},
      {"CEDF's status line", {"cmdtools/watchlnk"}, {}, {}, kLastRow},
      {"CSSF's last row", {"utility/signout"}, {}, {}, kLastRow},
      {"CECI's message line", {"cmdtools/cmdintrp", "cmdtools/cmdcheck"}, {"XCALLS1"}, "message"},
      {"CECI's list of messages", {"cmdtools/cmdintrp", "cmdtools/cmdcheck"}, {"XCALLS9"}, "lines"},
      {"the message line of every definition screen",
       {"resdef/table", "resdef/command"},
       {"QRNPPTM", "QRNPCTM", "QRNTSTM", "QRNFCTM", "QRNTCSM", "QRNTCTM", "QRNCVTM"},
       "message"},
      {"the message line of the program screens", {"resdef/progedit"}, {"QRNPPTM"}, "message"},
      {"the message line of the transaction screens", {"resdef/tranedit"}, {"QRNPCTM"}, "message"},
      {"the message line of the queue screens", {"resdef/queuedit"}, {"QRNTSTM"}, "message"},
      {"the message line of the file screens", {"resdef/fileedit"}, {"QRNFCTM"}, "message"},
      {"the message line of the connection screens", {"resdef/connedit"}, {"QRNTCSM"}, "message"},
      {"the message line of the terminal screens", {"resdef/termedit"}, {"QRNTCTM"}, "message"},
      {"the message line of the conversion screens", {"resdef/convedit"}, {"QRNCVTM"}, "message"},
      {"the message line of the settings screen", {"resdef/setupscr"}, {"QRNSFEM"}, "message"},
      {"the message line of the definition menu", {"resdef/defmenu"}, {"QRNDEFM"}, "message"},
      {"the message line of CEBR", {"utility/qviewer"}, {"WJXDBMS"}, "message"},
      {"the message line of the help viewer", {"utility/helpview"}, {"QRNHLP1"}, "message"},
      {"the message line of CSCA", {"utility/scrnlist"}, {"QRNSCRM"}, "message"},
      {"the message line of CAEX", {"utility/pkgscrn"}, {"QRNAEDM"}, "message"},
  };
  return fields;
}

// --- The check ---

std::size_t insertLength(std::span<const InsertLengths> inserts, std::string_view id, char number) {
  const auto entry = std::ranges::find(inserts, id, &InsertLengths::id);
  return entry == inserts.end() ? kAny : entry->longest.at(static_cast<std::size_t>(number - '1'));
}

// As the message is formatted: the id, then the text with each insert in place of its mark.
std::size_t longestLine(const Message& message, std::span<const InsertLengths> inserts) {
  const std::string_view id = message.record.id.view();
  const std::string_view text = trimmedRight(message.record.text.view());
  std::size_t length = id.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool isMark = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '3';
    length += isMark ? insertLength(inserts, id, text[++i]) : 1;
  }
  return length;
}

bool belongsTo(const Map& map, const OneLineField& field) {
  return std::ranges::count(field.maps, map.name) > 0 || std::ranges::count(field.maps, map.settings.mapset) > 0;
}

std::optional<std::size_t> widthOf(const OneLineField& field, const std::vector<Map>& maps) {
  if (field.maps.empty()) return field.columns;
  std::optional<std::size_t> narrowest;
  for (const Map& map : maps) {
    if (!belongsTo(map, field)) continue;
    for (const Member& member : map.members) {
      if (member.name == field.member)
        narrowest = std::min<std::size_t>(narrowest.value_or(member.length), member.length);
    }
  }
  return narrowest;
}

std::set<std::string> idsNamedIn(const OneLineField& field, std::string& complaints) {
  std::set<std::string> ids;
  for (const std::string_view folder : field.code) {
    if (!fs::is_directory(folder)) complaints += "there is no folder " + std::string(folder) + "\n";
    for (const fs::path& file : filesBelow(folder, {".h", ".c", ".cpp"})) {
      for (const Line& use : messageIdsIn(file, readFile(file))) ids.insert(use.text);
    }
  }
  return ids;
}

std::string tooLongFor(const OneLineField& field, std::size_t width, const std::set<std::string>& ids,
                       const std::vector<Message>& messages, std::span<const InsertLengths> inserts) {
  std::string complaints;
  for (const Message& message : messages) {
    if (!ids.contains(std::string(message.record.id.view()))) continue;
    const std::size_t longest = longestLine(message, inserts);
    if (longest <= width) continue;
    complaints += message.line.place() + ": " + std::string(message.record.id.view()) + " takes " +
                  std::to_string(longest) + " columns with its inserts at their longest, and " +
                  std::string(field.what) + " has " + std::to_string(width) + "\n";
  }
  return complaints;
}

}  // namespace

std::span<const OneLineField> oneLineFields() { return kovaFields(); }
std::span<const InsertLengths> insertLengths() { return kInsertLengths; }

std::string messagesThatDoNotFit(const std::vector<Message>& messages, const std::vector<Map>& maps,
                                 std::span<const OneLineField> fields, std::span<const InsertLengths> inserts) {
  std::string complaints;
  for (const OneLineField& field : fields) {
    const std::set<std::string> ids = idsNamedIn(field, complaints);
    if (const auto width = widthOf(field, maps)) {
      complaints += tooLongFor(field, *width, ids, messages, inserts);
    } else {
      complaints += "no map of " + std::string(field.maps.front()) + " has a field " + std::string(field.member) + "\n";
    }
  }
  if (complaints.empty()) return complaints;
  return complaints + "Shorten the text, or say in data/compiler/message_fit.cpp how long its inserts can be.\n";
}

}  // namespace kova::data
