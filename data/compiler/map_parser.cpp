/*
 * Reads map source lines into Map objects, failing at the offending line on the first error.
 * Definitions are expanded first, then MapParser sorts each line by its start: a bar draws a
 * screen row, an indent adds to the field list, anything else is a keyword. Rows and fields gather
 * in the open map until the next 'map' or 'mapset' line, or the end of the input, closes it.
 * Closing parses the field list, works out the sizes and places the fields, so these steps see all
 * the settings of the map.
 */
#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "data/compiler/map.h"
#include "platform/base/text.h"

namespace kova::data {
namespace {

using Words = std::vector<std::string>;

constexpr unsigned kMostElements = 999;
constexpr unsigned kLargestSymbolicMap = 32767;

// The keyword itself is words[0], so a line with one operand has exactly two words.
const std::string& operand(const Line& line, const Words& words) {
  if (words.size() != 2) line.fail("'" + words[0] + "' takes one word after it");
  return words[1];
}

void requireIdentifier(const Line& line, const std::string& name) {
  // A character whose upper and lower case differ is a letter; underscores are therefore refused.
  const auto allowed = [](char c) { return isDigit(c) || upperCase(c) != lowerCase(c); };
  if (name.empty() || isDigit(name[0]) || !std::ranges::all_of(name, allowed)) {
    line.fail("'" + name + "' is not a name of letters and digits");
  }
}

// Puts the lines between "define NAME" and "end" wherever "use NAME" stands, and drops empty lines.
Lines expandDefinitions(const Lines& lines) {
  std::map<std::string, Lines> definitions;
  Lines expanded;
  // Points at the output or at the body of the definition being read. Adding entries to a std::map
  // does not move the others, so the pointer stays valid.
  Lines* target = &expanded;
  for (const Line& line : lines) {
    if (line.text.empty() || line.text[line.indent()] == '#') continue;
    // Picture rows and indented fields get one empty word, so a field named "use" or "end" is not
    // mistaken for a keyword.
    const Words words = line.text[0] == '|' || line.indent() > 0 ? Words{""} : line.words();
    if (words[0] == "define") {
      if (target != &expanded) line.fail("the definition before this one has no 'end'");
      if (definitions.contains(operand(line, words))) line.fail("'" + words[1] + "' is defined twice");
      target = &definitions[words[1]];
    } else if (words[0] == "end" && target != &expanded) {
      // An 'end' outside a definition does not come here; it passes through as an ordinary line,
      // and obey refuses it.
      target = &expanded;
    } else if (words[0] == "use") {
      const auto found = definitions.find(operand(line, words));
      // A definition may not use itself, which would insert a vector into itself. Earlier ones are
      // allowed, and their bodies are already expanded when they are copied.
      if (found == definitions.end() || &found->second == target) line.fail("'" + words[1] + "' is not defined above");
      target->insert(target->end(), found->second.begin(), found->second.end());
    } else {
      target->push_back(line);
    }
  }
  // An open definition implies at least one line, so back() is valid.
  if (target != &expanded) lines.back().fail("the last definition has no 'end'");
  return expanded;
}

// "name[count] length style...", "name[count] style..." for a group, or "filler [length]".
Member parseMember(const Line& line) {
  const Words words = line.words();
  // For "rows[10]" the name is "rows"; without a bracket the name equals the whole word, which is
  // how an array is told apart below.
  Member member{.line = line, .name = std::string(upTo(words[0], '['))};
  requireIdentifier(line, member.name);
  if (member.name != words[0]) {
    if (!words[0].ends_with(']')) line.fail("an array is written as name[count]");
    member.count =
        line.numberIn(upTo(std::string_view(words[0]).substr(member.name.size() + 1), ']'), 1, kMostElements);
  }
  // A second word that begins with a digit is the length; otherwise the style words start there.
  const bool hasLength = words.size() > 1 && isDigit(words[1][0]);
  if (hasLength) member.length = line.numberIn(words[1], 1, kMapRows * kMapColumns - 1);
  member.style.assign(words.begin() + (hasLength ? 2 : 1), words.end());

  // Fillers are tested before groups because both may lack a length. A filler without one keeps
  // length 0, which measure looks for.
  if (words[0] == "filler") {
    member.kind = Member::Kind::filler;
  } else if (!hasLength) {
    member.kind = Member::Kind::group;
  } else if (std::erase(member.style, "prompted") > 0) {
    // The erase both detects the word and removes it, so "prompted" does not stay among the
    // styles.
    member.kind = Member::Kind::promptedField;
  }
  return member;
}

// Takes from `lines` the members that are indented as far as the first.
std::vector<Member> parseMembers(std::span<const Line>& lines) {
  std::vector<Member> members;
  // Needs at least one line; both callers check that first.
  const std::size_t indent = lines.front().indent();
  while (!lines.empty() && lines.front().indent() >= indent) {
    // Deeper lines are legal only after a group, and the recursive call has already taken those.
    if (lines.front().indent() > indent) lines.front().fail("only the members of a group are indented further");
    Member member = parseMember(lines.front());
    lines = lines.subspan(1);
    if (member.kind == Member::Kind::group) {
      // A member without a length was taken for a group; with nothing indented below it, it is a
      // field that lacks its length.
      if (lines.empty() || lines.front().indent() <= indent) member.line.fail("a field needs a length");
      // The span is passed by reference, so this loop goes on after the last line the group took.
      member.members = parseMembers(lines);
    }
    // Names are compared within one level, so two groups may each have a member of the same name.
    if (member.kind != Member::Kind::filler && std::ranges::count(members, member.name, &Member::name) > 0) {
      member.line.fail("'" + member.name + "' is listed twice");
    }
    members.push_back(std::move(member));
  }
  return members;
}

// A count of 0 still stands for one element. With 3-byte prefixes, a group of fields of 4 and 8
// bytes takes 7 + 11 = 18, and 10 of them take 180.
unsigned totalSize(const std::vector<Member>& members, unsigned fieldPrefixSize) {
  unsigned size = 0;
  for (const Member& member : members) size += std::max(member.count, 1U) * elementSize(member, fieldPrefixSize);
  return size;
}

class MapParser {
 public:
  std::vector<Map> parse(const Lines& lines) {
    for (const Line& line : expandDefinitions(lines)) {
      if (line.text[0] == '|') {
        draw(line);
      } else if (line.indent() > 0) {
        // Kept unparsed, since a group can be recognised only together with the lines that follow
        // it.
        openMap(line).fieldList.push_back(line);
      } else {
        obey(line, line.words());
      }
    }
    // No keyword ends the last map, so it is closed here.
    closeMap();
    return std::move(maps_);
  }

 private:
  struct OpenMap {
    Map map;
    Lines fieldList;
    unsigned nextRow = 0;
    std::optional<unsigned> statedSize;
  };

  OpenMap& openMap(const Line& line) {
    if (!open_) line.fail("this line belongs after a 'map' line");
    return *open_;
  }

  void obey(const Line& line, const Words& words) {
    // Before the first 'map' line settings become defaults for the file; afterwards they change
    // the open map alone. closeMap destroys that map and leaves this reference dangling, so the
    // branches that call it must not use it.
    MapSettings& settings = open_ ? open_->map.settings : fileSettings_;
    // Words are appended, so a map's styles follow those it copied from the file settings.
    const auto addStyle = [&](StyleWords& style) { style.insert(style.end(), words.begin() + 1, words.end()); };
    if (words[0] == "mapset") {
      closeMap();
      fileSettings_.mapset = operand(line, words);
      line.requireFit("the name", words[1], 8);
    } else if (words[0] == "map") {
      closeMap();
      startMap(line, words);
    } else if (words[0] == "prefix") {
      // Sizes are worked out when the map closes, so this also counts for fields listed above it.
      settings.fieldPrefixSize = line.numberIn(operand(line, words), 3, 5);
      if (settings.fieldPrefixSize == 4) line.fail("a field prefix has 3 or 5 bytes");
    } else if (words[0] == "help") {
      std::string& help = openMap(line).map.help = operand(line, words);
      line.requireFit("the help item", help, 8);
      // startMap has set the map's own name as its help item; "none" is the way to have no help.
      if (help == "none") help.clear();
    } else if (words[0] == "length") {
      openMap(line).statedSize = line.numberIn(operand(line, words), sizeof(MapPrefix), kLargestSymbolicMap);
    } else if (words[0] == "row") {
      OpenMap& open = openMap(line);
      // Rows are written from 1 but stored from 0. After four rows nextRow is 4, so "row 5" is the
      // lowest accepted and changes nothing, while "row 10" stores 9.
      open.nextRow = line.numberIn(operand(line, words), open.nextRow + 1, kMapRows) - 1;
    } else if (words[0] == "text") {
      addStyle(settings.textStyle);
    } else if (words[0] == "output") {
      addStyle(settings.outputStyle);
    } else if (words[0] == "input") {
      addStyle(settings.inputStyle);
    } else {
      line.fail("'" + words[0] + "' is not a keyword; a field is indented, a row of the screen begins with '|'");
    }
  }

  void startMap(const Line& line, const Words& words) {
    if (words.size() != 3) line.fail("write: map NAME TypeName");
    if (fileSettings_.mapset.empty()) line.fail("a 'mapset' line must come first");
    line.requireFit("the name", words[1], 8);
    requireIdentifier(line, words[2]);
    // The settings are copied, so changes made inside this map do not reach the next one.
    open_ = OpenMap{
        .map = {.line = line, .name = words[1], .typeName = words[2], .help = words[1], .settings = fileSettings_}};
  }

  // "|picture" or "|picture| name... @style... *count".
  void draw(const Line& line) {
    OpenMap& open = openMap(line);
    // The last bar ends the picture, so a picture that contains a bar needs a closing one. In
    // "|AB| name" margin is 3 and the picture is the 2 characters after the first bar; a margin of
    // 0 means there is no closing bar.
    const std::size_t margin = line.text.rfind('|');
    DrawnRow row{.line = line};
    row.picture = trimmedRight(std::string_view(line.text).substr(1, margin == 0 ? std::string::npos : margin - 1));
    line.requireFit("the row", row.picture, kMapColumns);
    unsigned times = 1;
    // The words after the margin are wrapped in a Line with the same file and number.
    for (const std::string& word :
         Line{line.file, line.number, margin == 0 ? "" : line.text.substr(margin + 1)}.words()) {
      if (word.starts_with('*')) {
        times = line.numberIn(word.substr(1), 1, kMapRows);
      } else if (word == "@stop") {
        row.stops = true;
      } else if (word.starts_with('@')) {
        row.textStyle.push_back(word.substr(1));
      } else {
        row.names.push_back(word);
      }
    }
    // Each repetition takes the next screen row; "*3" stores three copies that differ only in
    // their row number.
    for (; times > 0; --times) {
      if (open.nextRow == kMapRows) line.fail("the screen has only " + std::to_string(kMapRows) + " rows");
      row.row = open.nextRow++;
      open.map.rows.push_back(row);
    }
  }

  void closeMap() {
    if (!open_) return;
    Map& map = open_->map;
    std::span<const Line> fieldList = open_->fieldList;
    if (!fieldList.empty()) map.members = parseMembers(fieldList);
    // parseMembers stops at a line indented less than the first, so whatever is left over is an
    // error.
    if (!fieldList.empty()) fieldList.front().fail("this field is indented less than the first");
    // This must precede placeFields, because it may still change the length of a filler.
    measure(map, open_->statedSize);
    map.fields = placeFields(map);
    maps_.push_back(std::move(map));
    open_.reset();
  }

  // Gives a filler without a length whatever the stated size leaves over.
  static void measure(Map& map, std::optional<unsigned> statedSize) {
    map.symbolicSize = sizeof(MapPrefix) + totalSize(map.members, map.settings.fieldPrefixSize);
    // Looks at the top level only and takes the first filler without a length.
    const auto openFiller = std::ranges::find_if(
        map.members, [](const Member& member) { return member.kind == Member::Kind::filler && member.length == 0; });
    // An absent stated size compares less than any number, so the filler then stays as it is. If
    // the fields make 100 bytes and 120 are stated, the filler gets 20.
    if (openFiller != map.members.end() && statedSize > map.symbolicSize) {
      openFiller->length = *statedSize - map.symbolicSize;
      map.symbolicSize = *statedSize;
    }
    // Without a stated size the total is compared with itself, which leaves only the upper limit
    // to check.
    if (map.symbolicSize > kLargestSymbolicMap || statedSize.value_or(map.symbolicSize) != map.symbolicSize) {
      map.line.fail("the fields make a symbolic map of " + std::to_string(map.symbolicSize) + " bytes, not " +
                    std::to_string(statedSize.value_or(kLargestSymbolicMap)));
    }
  }

  MapSettings fileSettings_;
  std::optional<OpenMap> open_;
  std::vector<Map> maps_;
};

}  // namespace

// The size of one element, without its count; groups recurse through totalSize. A prompted field
// has a one-byte field before its own, each with a prefix: with prefix 3 and length 8 that is 3 +
// 1 + 3 + 8 = 15.
unsigned elementSize(const Member& member, unsigned fieldPrefixSize) {
  switch (member.kind) {
    case Member::Kind::field: return fieldPrefixSize + member.length;
    case Member::Kind::promptedField: return fieldPrefixSize + 1 + fieldPrefixSize + member.length;
    case Member::Kind::group: return totalSize(member.members, fieldPrefixSize);
    case Member::Kind::filler: break;
  }
  return member.length;
}

std::vector<Map> parseMaps(const Lines& lines) { return MapParser().parse(lines); }

}  // namespace kova::data
