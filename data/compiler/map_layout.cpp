/*
 * Joins the drawing of a map with its field list and gives each field and text its place on the
 * screen. Layout first unrolls the field list into leaves, one for each element of the symbolic
 * map, with their offsets. It then finds the brackets in the drawn rows and pairs them with
 * leaves, first by the names in the margin and then in order. Fields are placed before texts,
 * because a text is what the fields leave free. All of them pass through add, which records the
 * occupied cells and refuses an overlap.
 */
#include <algorithm>
#include <array>

#include "data/compiler/map.h"
#include "platform/base/text.h"
#include "terminal/stream/codes.h"

namespace kova::data {
namespace {

namespace attribute = stream::attribute;

// 24 rows of 80 columns give 1920 cells, numbered from 0 row by row.
constexpr unsigned kCells = kMapRows * kMapColumns;
// A '[' opens an input field and a '{' an output field; checkEnd accepts either closer for both.
constexpr std::string_view kOpeners = "[{";
constexpr std::string_view kClosers = "]}";

template <class Value>
struct StyleWord {
  std::string_view word;
  Value value;
};

// The bits in clear go first, then those in set come in.
struct AttributeChange {
  unsigned clear;
  unsigned set;
};

// The words for display share one mask, so the last of them wins, while numeric and modified leave
// the display alone. In a 3270 attribute, protected and numeric together make the cursor skip a
// field, so noskip removes the numeric bit.
constexpr StyleWord<AttributeChange> kAttributeWords[] = {
    {"normal", {attribute::kDisplayMask, 0}},
    {"bright", {attribute::kDisplayMask, attribute::kBright}},
    {"dark", {attribute::kDisplayMask, attribute::kDark}},
    {"detectable", {attribute::kDisplayMask, attribute::kDetectable}},
    {"numeric", {0, attribute::kNumeric}},
    {"noskip", {attribute::kNumeric, 0}},
    {"modified", {0, attribute::kModified}},
    {"unmodified", {attribute::kModified, 0}},
};

constexpr StyleWord<Colour> kColourWords[] = {
    {"blue", Colour::blue},           {"red", Colour::red},       {"pink", Colour::pink},   {"green", Colour::green},
    {"turquoise", Colour::turquoise}, {"yellow", Colour::yellow}, {"white", Colour::white},
};

constexpr StyleWord<Highlight> kHighlightWords[] = {
    {"plain", Highlight::standard},
    {"blink", Highlight::blink},
    {"reverse", Highlight::reverse},
    {"underscore", Highlight::underscore},
};

// Returns a pointer into the table, or null for a word that is not in it, so that applyStyle can
// try one table after the other.
template <class Value, std::size_t N>
const Value* meaningOf(std::string_view word, const StyleWord<Value> (&table)[N]) {
  const auto found = std::ranges::find(table, word, &StyleWord<Value>::word);
  return found == std::end(table) ? nullptr : &found->value;
}

// The order matters: words of second come later and so win in applyStyle.
StyleWords joined(StyleWords first, const StyleWords& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A later word overrides an earlier one.
void applyStyle(PlacedField& field, unsigned attributes, const StyleWords& words, const Line& line) {
  for (const std::string& word : words) {
    if (const AttributeChange* change = meaningOf(word, kAttributeWords)) {
      attributes = (attributes & ~change->clear) | change->set;
    } else if (const Colour* colour = meaningOf(word, kColourWords)) {
      field.style.colour = *colour;
    } else if (const Highlight* highlight = meaningOf(word, kHighlightWords)) {
      field.style.highlight = *highlight;
    } else if (word == "cursor") {
      field.hasCursor = true;
    } else {
      line.fail("'" + word + "' is not a style");
    }
  }
  // Encoding comes last, because the masks above work on the plain bits.
  field.style.attribute = Attribute{stream::encodeSixBits(attributes)};
}

// One field of the symbolic map, with the arrays and groups around it unrolled.
struct Leaf {
  // Points into the map, as the rows of the openers do, so the map must outlive the Layout.
  const Line* line;
  std::string path;  // "rows.mark", the same for every element
  unsigned offset;
  unsigned length;
  StyleWords style;
  bool placed = false;

  // A group's name stands for its leaves: "rows" matches "rows.mark" but not "rowsum", thanks to
  // the dot.
  [[nodiscard]] bool answersTo(const std::string& name) const { return path == name || path.starts_with(name + "."); }
};

// A bracket in the drawing. Its leaf stays null until a margin name or assignRemainingLeaves
// supplies one.
struct Opener {
  const DrawnRow* row;
  unsigned column;
  Leaf* leaf = nullptr;
};

class Layout {
 public:
  explicit Layout(const Map& map) : map_(map) { unroll(map.members, "", {}); }

  std::vector<PlacedField> place() {
    // The names of all rows are served first; otherwise a bracket without a name could take a leaf
    // that a later row names. The pointers to leaves stay valid because leaves_ does not grow
    // after the constructor.
    for (const DrawnRow& row : map_.rows) findOpeners(row);
    assignRemainingLeaves();
    for (const Opener& opener : openers_) placeField(opener);
    for (const DrawnRow& row : map_.rows) placeTexts(row);
    std::ranges::sort(fields_, {}, &PlacedField::start);
    // The fields are moved out, so place works once for each Layout.
    return std::move(fields_);
  }

 private:
  void unroll(const std::vector<Member>& members, const std::string& outerPath, const StyleWords& outerStyle) {
    for (const Member& member : members) {
      // A count of 0 is a single member and is unrolled once. With prefix 5, a group of two
      // elements with fields of lengths 3 and 4 takes 8 + 9 = 17 bytes for each element, so its
      // leaves lie 0, 8, 17 and 25 bytes from its start.
      for (unsigned i = 0; i < std::max(member.count, 1U); ++i) {
        unrollElement(member, outerPath + member.name, joined(outerStyle, member.style));
      }
    }
  }

  void unrollElement(const Member& member, const std::string& path, const StyleWords& style) {
    const auto addLeaf = [&](const std::string& leafPath, unsigned length, const StyleWords& leafStyle) {
      // The offset is that of the field's prefix; the data follows behind it.
      leaves_.push_back({&member.line, leafPath, nextOffset_, length, leafStyle});
      nextOffset_ += map_.settings.fieldPrefixSize + length;
    };
    switch (member.kind) {
      case Member::Kind::field: return addLeaf(path, member.length, style);
      case Member::Kind::group: return unroll(member.members, path + ".", style);
      // Becomes two leaves, and so needs two brackets. The prompt is one character long and takes
      // the style of texts, not that of the member.
      case Member::Kind::promptedField:
        if (map_.settings.fieldPrefixSize != sizeof(MapField<1>) - 1) member.line.fail("'prompted' needs prefix 5");
        addLeaf(path + ".prompt", 1, map_.settings.textStyle);
        return addLeaf(path + ".value", member.length, style);
      case Member::Kind::filler:
        // A filler takes up bytes but has no leaf and no prefix.
        if (member.length == 0) member.line.fail("the map's 'length' leaves nothing over for this filler");
        nextOffset_ += member.length;
    }
  }

  // A name in the margin stands for the next element of that name; the last one is used as often as needed.
  void findOpeners(const DrawnRow& row) {
    // openers_ already holds the brackets of earlier rows, so this row's begin here.
    std::size_t next = openers_.size();
    for (unsigned column = 0; column < row.picture.size(); ++column) {
      if (kOpeners.find(row.picture[column]) != kOpeners.npos) openers_.push_back({&row, column});
    }
    if (row.names.empty()) return;
    // Runs until both names and brackets are used up. For names a and b of one leaf each and four
    // brackets, the leaves are a, b, b, b. A name too many fails below for want of a bracket.
    for (std::size_t i = 0; i < row.names.size() || next < openers_.size(); ++i) {
      const std::string& name = row.names[std::min(i, row.names.size() - 1)];
      for (Leaf* leaf : takeElement(name, row.line)) {
        if (next == openers_.size()) row.line.fail("the row has no '[' or '{' left for '" + leaf->path + "'");
        openers_[next++].leaf = leaf;
      }
    }
  }

  // The leaves of the first element of that name that has no place yet.
  std::vector<Leaf*> takeElement(const std::string& name, const Line& line) {
    std::vector<Leaf*> element;
    std::size_t wanted = 0;
    for (Leaf& leaf : leaves_) {
      if (leaf.placed || !leaf.answersTo(name)) continue;
      // Elements share their paths, so the count tells where one ends. If "rows" has three
      // elements of two leaves, the first call takes leaves 1 and 2, the next 3 and 4.
      if (element.empty()) wanted = leavesPerElement(map_.members, name);
      leaf.placed = true;
      element.push_back(&leaf);
      if (element.size() == wanted) break;
    }
    if (element.empty()) line.fail("the field list has no further '" + name + "'");
    return element;
  }

  // Counts the leaves in one element of member, so the member's own count is left out and the
  // counts of inner arrays are multiplied in. A filler gives 0.
  static std::size_t leafCount(const Member& member) {
    if (member.kind == Member::Kind::field) return 1;
    if (member.kind == Member::Kind::promptedField) return 2;
    std::size_t count = 0;
    for (const Member& inner : member.members) count += std::max(inner.count, 1U) * leafCount(inner);
    return count;
  }

  // Follows the path down the groups: for "rows.mark" it finds rows, then looks for mark among its
  // members.
  static std::size_t leavesPerElement(const std::vector<Member>& members, std::string_view path) {
    const std::string_view head = upTo(path, '.');
    const auto member = std::ranges::find(members, head, &Member::name);
    if (member == members.end()) return 1;  // one half of a prompted field
    return head == path ? leafCount(*member) : leavesPerElement(member->members, path.substr(head.size() + 1));
  }

  // Pairs what the names left over, brackets in screen order with leaves in list order. Both must
  // run out together, so a drawing and a list that differ are refused here.
  void assignRemainingLeaves() {
    const auto unplaced = [this] { return std::ranges::find(leaves_, false, &Leaf::placed); };
    for (Opener& opener : openers_) {
      if (opener.leaf != nullptr) continue;
      const auto leaf = unplaced();
      if (leaf == leaves_.end()) opener.row->line.fail("more fields are drawn than listed");
      leaf->placed = true;
      opener.leaf = &*leaf;
    }
    if (const auto leaf = unplaced(); leaf != leaves_.end()) leaf->line->fail("'" + leaf->path + "' is not drawn");
  }

  void placeField(const Opener& opener) {
    const DrawnRow& row = *opener.row;
    const Leaf& leaf = *opener.leaf;
    // A field of 80 characters has no room for a cell before it in its own row. Drawn from column
    // 0, it starts there, and its attribute goes into the last cell of the row above.
    const bool takesWholeRow = opener.column == 0 && leaf.length == kMapColumns;
    // The bracket stands in the cell of the attribute and the data begins behind it: row 2, column
    // 10 gives 2 * 80 + 11 = 171.
    PlacedField field{.start = row.row * kMapColumns + (takesWholeRow ? 0 : opener.column + 1),
                      .length = leaf.length,
                      .symbolicOffset = leaf.offset};
    const std::string_view after = std::string_view(row.picture).substr(opener.column + 1);
    checkEnd(after, leaf, row.line);
    // A field shorter than a row must end in its row: from a bracket in column 70, 9 characters
    // reach column 79 and fit, 10 do not. Longer ones may run on, up to the end of the screen.
    if (field.start + field.length > kCells ||
        (field.length < kMapColumns && opener.column + field.length >= kMapColumns)) {
      row.line.fail("'" + leaf.path + "' runs over the edge of the screen");
    }
    field.text = trimmedRight(after.substr(0, leaf.length));
    if (row.picture[opener.column] == '[') {
      applyStyle(field, 0, joined(map_.settings.inputStyle, leaf.style), *leaf.line);
    } else {
      // Output starts as autoskip, so a style can still change that; the leaf's words come after
      // the map's and win.
      applyStyle(field, attribute::kAutoskip, joined(map_.settings.outputStyle, leaf.style), *leaf.line);
    }
    // Computed before the field is moved away. One cell is left for the stop's attribute: a field
    // at 171 of length 5 ends at 175, and the stop starts at 177.
    const unsigned behind = field.start + field.length + 1;
    add(std::move(field), "'" + leaf.path + "'", row.line);
    if (row.stops && opener.column == row.picture.rfind('[')) placeStop(behind, row.line);
  }

  // Without it the cursor would skip on to the next input field, or round to the first.
  void placeStop(unsigned start, const Line& line) {
    PlacedField stop{.start = start, .length = 1};
    // Protected but not numeric, so the cursor is not sent past it.
    applyStyle(stop, attribute::kProtected, {}, line);
    add(std::move(stop), "the stop", line);
  }

  // A field need not be closed, but a bracket that ends it must stand where its length says.
  static void checkEnd(std::string_view after, const Leaf& leaf, const Line& line) {
    const std::size_t end = after.find_first_of("[{]}");
    if (end == after.npos || end == leaf.length) return;
    // An opener further on begins the next field, with room for text between. With length 3, "[___
    // {" is accepted, while "[____]" fails as 4 wide.
    if (end > leaf.length && kOpeners.find(after[end]) != kOpeners.npos) return;
    line.fail("'" + leaf.path + "' is drawn " + std::to_string(end) + " wide but listed as " +
              std::to_string(leaf.length));
  }

  // Each stretch of the row between its fields becomes a constant, without the blanks around it.
  void placeTexts(const DrawnRow& row) {
    const unsigned rowStart = row.row * kMapColumns;
    const auto isText = [&](unsigned column) {
      return column < row.picture.size() && !taken_[rowStart + column] &&
             kClosers.find(row.picture[column]) == kClosers.npos;
    };
    for (unsigned column = 0; column < row.picture.size(); ++column) {
      // A text starts at its first character that is not blank and runs to a taken cell, a closer
      // or the end of the row, so blanks between its words stay in it.
      if (!isText(column) || row.picture[column] == ' ') continue;
      const unsigned first = column;
      while (isText(column)) ++column;
      PlacedField field{.start = rowStart + first};
      field.text = trimmedRight(std::string_view(row.picture).substr(first, column - first));
      field.length = static_cast<unsigned>(field.text.size());
      applyStyle(field, attribute::kAutoskip, joined(map_.settings.textStyle, row.textStyle), row.line);
      // Built before the call, since the field and its text are moved there.
      const std::string description = "the text '" + field.text + "'";
      add(std::move(field), description, row.line);
    }
  }

  void add(PlacedField field, const std::string& description, const Line& line) {
    // The attribute is in the cell before the field. Adding kCells - 1 instead of subtracting 1
    // keeps the unsigned number from wrapping: start 0 gives cell 1919, the last on the screen.
    const unsigned attributeCell = field.start + kCells - 1;
    // Covers length + 1 cells, the attribute and then the data: 170 to 175 for a field at 171 of
    // length 5.
    for (unsigned i = 0; i <= field.length; ++i) {
      bool& cell = taken_[(attributeCell + i) % kCells];
      if (cell) line.fail(description + (i == 0 ? " needs a free cell before it" : " runs into another field"));
      cell = true;
    }
    fields_.push_back(std::move(field));
  }

  const Map& map_;
  std::vector<Leaf> leaves_;
  // Starts behind the map's own prefix, so no field gets the offset 0, which marks a constant
  // text.
  unsigned nextOffset_ = sizeof(MapPrefix);
  std::vector<Opener> openers_;
  std::array<bool, kCells> taken_{};
  std::vector<PlacedField> fields_;
};

}  // namespace

// The Layout lives for this call alone; the fields it returns own their text and do not point back
// to the map.
std::vector<PlacedField> placeFields(const Map& map) { return Layout(map).place(); }

}  // namespace kova::data
