/*
 * Turns a screen into the bytes for a printer, line by line. printoutOf draws lines from a
 * LineReader, which walks the buffer once from position 1 and carries the current field along, and
 * hands those worth printing to append. Unwritten and dark positions stay null in a Line until
 * append, so that an empty line can be told from one of typed spaces.
 */
#include "terminal/model/printout.h"

namespace kova::model {
namespace {

constexpr unsigned kWidestLine = 132;
constexpr Byte kEndOfMedium = 0x19;
constexpr std::string_view kEndOfJob = "/*EOF";
constexpr std::string_view kRuledLineCommand = "\x1B~\x16";
constexpr char kLeftRule = 0x01;
constexpr char kTopRule = 0x10;

struct Line {
  std::string text;   // a null wherever nothing was written, or nothing may be seen
  std::string rules;  // one byte for each character
  std::string_view ending = "\r\n";
  bool last = false;

  void add(char character, Byte extendedAttribute = 0) {
    text += character;
    // Either bit of an edge sets its rule: an extended attribute of 0x0C, left line and overline,
    // gives 0x11.
    rules += static_cast<char>(((extendedAttribute & extended::kLeftEdge) != 0 ? kLeftRule : 0) |
                               ((extendedAttribute & extended::kTopEdge) != 0 ? kTopRule : 0));
  }

  [[nodiscard]] bool feedsForm() const { return ending.ends_with('\f'); }
  [[nodiscard]] bool isRuled() const { return rules.find_first_not_of('\0') != rules.npos; }
  [[nodiscard]] bool isVoid() const { return text.find_first_not_of('\0') == text.npos && !isRuled() && !feedsForm(); }
};

class LineReader {
 public:
  // The field of position 1 may be the last one on the screen, since fields wrap; a dark one hides
  // the first positions too.
  LineReader(const Screen& screen, PrintFormat format) : screen_(screen), format_(format), field_(screen.fieldOf(1)) {}

  Line next() {
    Line line;
    // The space takes up one column of the width and, not being null, keeps the line from being
    // void.
    if (afterFormFeed_) line.add(' ');
    bool open = true;
    // Without control characters, 1920 cells at a width of 132 make 14 full lines and one of 72.
    while (open && position_ <= screen_.cells() && line.text.size() < std::min(format_.width, kWidestLine)) {
      open = addPosition(line, position_++);
    }
    afterFormFeed_ = line.feedsForm();
    line.last = line.last || position_ > screen_.cells();
    return line;
  }

 private:
  // False when the position ends the line.
  bool addPosition(Line& line, Position position) {
    const Slot slot = screen_.slot(position);
    if (slot.attribute != 0) field_ = screen_.fieldOf(position);
    const Byte character = slot.character;
    const bool control = character == '\f' || character == '\r' || character == '\n' || character == kEndOfMedium;
    // In a formatted print these characters do not end the line but print as spaces, except for a
    // form feed where the dialect honours it.
    if (control && (format_.unformatted || (character == '\f' && screen_.dialect().formFeedInEveryFormat))) {
      if (character == '\f') line.ending = "\r\f";
      if (character == '\r') line.ending = "\r";
      line.last = character == kEndOfMedium;
      return false;
    }
    const char printed = control || screen_.isShiftMarker(character) ? ' ' : static_cast<char>(character);
    // Dark text becomes null but keeps its rules, so a line of dark text alone is void unless it
    // has a rule.
    line.add(field_.isDark() ? '\0' : printed, slot.extended);
    return true;
  }

  const Screen& screen_;
  PrintFormat format_;
  Field field_;
  Position position_ = 1;
  bool afterFormFeed_ = false;
};

void append(std::string& bytes, Line line) {
  if (line.isRuled()) {
    bytes += kRuledLineCommand;
    // The length counts the byte that follows it as well as the rules, so a line of 80 characters
    // gives 81.
    bytes += asText(bytesOf(Be16(static_cast<std::uint16_t>(line.rules.size() + 1))));
    bytes += '\x01';
    bytes += line.rules;
  }
  std::ranges::replace(line.text, '\0', ' ');
  bytes += line.text;
  bytes += line.ending;
}

}  // namespace

PrintFormat PrintFormat::ofControl(const Screen& screen, char writeControl) {
  switch (stream::decodeSixBits(static_cast<Byte>(writeControl)) & stream::wcc::kPrintFormatMask) {
    case stream::wcc::kPrint40: return {40, false};
    case stream::wcc::kPrint64: return {64, false};
    case stream::wcc::kPrint80: return {80, false};
    default: return {screen.dialect().unformattedPrintAtScreenWidth ? screen.columns() : kWidestLine, true};
  }
}

Printout printoutOf(const Screen& screen, PrintFormat format) {
  Printout printout;
  LineReader reader(screen, format);
  for (bool more = true; more;) {
    Line line = reader.next();
    more = !line.last;
    // The test comes before append, so neither the end-of-job line nor what follows it reaches the
    // bytes.
    printout.endsJob = !screen.record().isDisplay() && line.text.starts_with(kEndOfJob);
    if (printout.endsJob) break;
    // This happens, for example, when an end of medium is the first character of a line in an
    // unformatted print.
    const bool emptyEnd = line.last && line.text.empty() && !screen.dialect().printsEmptyLastLine;
    const bool skipped = line.isVoid() && (!format.unformatted || emptyEnd);
    if (!skipped) append(printout.bytes, std::move(line));
  }
  return printout;
}

}  // namespace kova::model
