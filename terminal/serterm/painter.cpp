/*
 * Compares the cells that the screen model calls for with those the display was last sent, and
 * turns the differences into escape sequences. paintScreen() cuts the changed cells into runs of
 * one look, and paintRun() picks the form in which each run is sent. The sequences collect in
 * output_ until the caller takes them. shown_, code_, writeAddress_ and cursor_ mirror the
 * display, so the output has to reach it complete and in order; after a loss only a new painter is
 * right again.
 */
#include "terminal/serterm/painter.h"

#include "platform/base/text.h"
#include "terminal/stream/helpers.h"

namespace kova::serterm {
namespace {

using model::Position;
using stream::Colour;
using stream::Highlight;

constexpr char kEscape = '\033';
constexpr char kSetCursor = 'Y';
constexpr char kSetWriteAddress = 'X';
// An octal escape ends after three digits, so this is ESC followed by the character 4.
constexpr std::string_view kSetAttribute = "\0334";
constexpr std::string_view kSetSize = "\033 r!!";
constexpr std::string_view kClear = "\033\":\033L";
constexpr std::string_view kRepeat = "\033 z";
constexpr std::string_view kFillTo = "\033 ";
constexpr std::string_view kStatusStart = "\033=1B\xFE";
constexpr std::string_view kStatusEnd = "\033=\033#;";

constexpr std::size_t kStatusLength = 49;
// These columns index the padded status line, so they must stay below kStatusLength. A mark
// replaces whatever the message has in its column.
constexpr std::size_t kShiftColumn = 38;
constexpr std::size_t kCapsLockColumn = 39;
constexpr std::size_t kInsertColumn = 48;

constexpr unsigned kShortCoordinateLimit = 80;
constexpr std::size_t kShortestBlankRun = 12;

// Sending this many cells again costs no more than an address that skips them.
constexpr std::size_t kLongestBridgedGap = 4;

// A colour display's blank run takes every screen for one of 24 by 80.
constexpr unsigned kLastFilledCell = 1919;

// Splits a number into two printable characters worth 32 and 1. With '@' as the second base,
// column 100 is 3 * 32 + 4 and becomes '#' and 'D'.
std::string longForm(unsigned number, char secondBase = ' ') {
  return {static_cast<char>(' ' + number / 32), static_cast<char>(secondBase + number % 32)};
}

std::string longForms(unsigned row, unsigned column) { return longForm(row) + longForm(column, '@'); }

Byte colourOf(const model::Field& field) {
  // A colour of 0 means that the field names none, and its protection and brightness decide
  // instead.
  if (field.colour != 0) return field.colour;
  if (field.isProtected()) return static_cast<Byte>(field.isBright() ? Colour::white : Colour::blue);
  return static_cast<Byte>(field.isBright() ? Colour::red : Colour::green);
}

struct Effect {
  Highlight highlight;
  char bit;
  Byte ColourEntry::*definition;
};

Effect effectOf(Byte highlight) {
  // A highlight that is none of these three, 0 included, counts as standard and sets no bit.
  for (const Effect& effect : {Effect{Highlight::reverse, 0x01, &ColourEntry::reverse},
                               {Highlight::underscore, 0x02, &ColourEntry::underscore},
                               {Highlight::blink, 0x04, &ColourEntry::blink}}) {
    if (static_cast<Byte>(effect.highlight) == highlight) return effect;
  }
  return {Highlight::standard, 0, &ColourEntry::normal};
}

// The display would obey a control character.
char harmless(Byte character) {
  // A null stays as it is, because cleared cells hold nulls too. As a blank, an empty cell would
  // differ from a cleared one and be sent for nothing.
  return character != 0 && (character < ' ' || character == 0x7F) ? ' ' : static_cast<char>(character);
}

}  // namespace

Painter::AttributeCode Painter::codeOf(Byte colour, Byte highlight) const {
  const ColourTable& colours = terminal_.keys().colours();
  // The low four bits number the colour from 1, so 0xF2 is the second entry of the table. A number
  // outside the table is taken as green.
  unsigned index = colour & 0x0F;
  if (index < 1 || index > colours.size()) index = static_cast<Byte>(Colour::green) & 0x0F;
  const Effect effect = effectOf(highlight);
  if (profile_.kind != TerminalKind::colour) {
    const bool intense = index == 2 || index == 3 || index == 6 || index == 7;
    // The two bytes left out are zero, so codes can be compared whole on every kind of display.
    // Colour 2 with blink gives 0x40 | 0x08 | 0x04 = 0x4C.
    return {static_cast<char>(0x40 | (intense ? 0x08 : 0) | effect.bit)};
  }
  // Bits 0 to 2 of the definition go into the second byte and bits 4 to 6 into the third: 0x17
  // gives 0x27 and 0x41.
  const Byte definition = colours[index - 1].*effect.definition;
  return {static_cast<char>(0x20 | effect.bit), static_cast<char>(0x20 | (definition & 0x07)),
          static_cast<char>(0x40 | (definition >> 4 & 0x07))};
}

Painter::AttributeCode Painter::defaultCode() const { return codeOf(static_cast<Byte>(Colour::green), 0); }

std::vector<Painter::Cell> Painter::clearedCells() const {
  return std::vector(terminal_.screen().cells(), Cell{.code = defaultCode()});
}

std::vector<Painter::Cell> Painter::wantedCells() const {
  const model::Screen& screen = terminal_.screen();
  std::vector<Cell> cells;
  cells.reserve(screen.cells());
  // Position 1 may lie in a field whose attribute stands further on, near the end of the screen,
  // so the first field has to be looked up.
  model::Field field = screen.fieldOf(1);
  for (Position position = 1; position <= screen.cells(); ++position) {
    const model::Slot slot = screen.slot(position);
    if (slot.attribute != 0) {
      field = screen.fieldOf(position);
      // An attribute takes up a cell of its own, which shows no character.
      cells.push_back({.code = codeOf(colourOf(field), 0)});
      continue;
    }
    // The text of a dark field is replaced here already, so it never gets into the output. Colour
    // and highlight of the single character go before those of the field.
    cells.push_back({.character = field.isDark() ? '\0' : harmless(slot.character),
                     .code = codeOf(slot.colour != 0 ? slot.colour : colourOf(field),
                                    slot.highlight != 0 ? slot.highlight : field.highlight),
                     .hidden = field.isDark()});
  }
  return cells;
}

void Painter::paintStatusLine() {
  const model::Indicators& indicators = terminal_.indicators();
  std::string line(terminal_.screen().record().terminalName.view());
  line = padded(line.append(" ").append(indicators.message()), kStatusLength);
  if (indicators.shift) line[kShiftColumn] = '!';
  if (indicators.capsLock) line[kCapsLockColumn] = 'A';
  if (indicators.insert) line[kInsertColumn] = '^';
  // statusLine_ is empty at first, so the first call sends the line.
  if (std::exchange(statusLine_, line) != line) output_.append(kStatusStart).append(line).append(kStatusEnd);
}

void Painter::clear() {
  const std::vector<Cell> cleared = clearedCells();
  // shown_ is set to the cleared cells even before the sequence is made, and paintScreen() relies
  // on that right after the call.
  if (std::exchange(shown_, cleared) == cleared) return;
  const std::string size = longForms(terminal_.screen().rows(), terminal_.screen().columns());
  if (std::exchange(size_, size) != size) output_.append(kSetSize).append(size);
  output_ += kClear;
  // Sent outright, whatever code_ says, so that the display's attribute is known from here on.
  sendAttribute(defaultCode());
  if (profile_.kind == TerminalKind::colour) output_ += profile_.setUpSequence;
  writeAddress_ = 1;
  forgetCursor();
}

void Painter::paintScreen() {
  const std::vector<Cell> wanted = wantedCells();
  const std::vector<Cell> cleared = clearedCells();
  // An empty screen is cheaper to clear than to overwrite. After a change of size the clear also
  // gives shown_ as many cells as wanted, which the loop below needs for its index.
  if (wanted == cleared || wanted.size() != shown_.size()) clear();

  // On a cleared display, blanks in the default look are there already and need not be sent.
  const bool afterClear = shown_ == cleared;
  for (std::size_t start = 0; start < wanted.size();) {
    if (wanted[start] == shown_[start]) {
      ++start;
      continue;
    }
    const std::size_t end = endOfRun(wanted, start);
    paintRun(static_cast<Position>(start + 1), std::span(wanted).subspan(start, end - start), afterClear);
    forgetCursor();
    start = end;
  }
  // Not before the loop is done, since endOfRun() still compares with the old cells.
  shown_ = wanted;

  const Position cursor = terminal_.screen().cursor();
  if (std::exchange(cursor_, cursor) != cursor) sendAddress(kSetCursor, cursor);
}

// A run is changed cells that look alike, with the short unchanged gaps between them.
std::size_t Painter::endOfRun(const std::vector<Cell>& wanted, std::size_t start) const {
  std::size_t end = start + 1;
  // With changes at 10 and 15, the four cells between are bridged and the run ends at 16. Had the
  // second change been at 16, the run would end at 11.
  for (std::size_t next = end; next < wanted.size() && next - end <= kLongestBridgedGap; ++next) {
    if (wanted[next].code != wanted[start].code || wanted[next].hidden != wanted[start].hidden) break;
    if (wanted[next] != shown_[next]) end = next + 1;
  }
  return end;
}

void Painter::paintRun(Position start, std::span<const Cell> run, bool afterClear) {
  const AttributeCode& code = run.front().code;
  std::string text;
  for (const Cell& cell : run) text += cell.character;
  const auto significant = static_cast<unsigned>(stream::significantLength(asBytes(text)));
  const auto blanks = static_cast<unsigned>(text.size() - significant);

  if (run.front().hidden) {
    if (!afterClear) sendBlankRun(start, blanks, code, true);
  } else if (afterClear && code == defaultCode()) {
    sendText(start, text.substr(0, significant), code);
  } else if (blanks >= kShortestBlankRun && profile_.kind != TerminalKind::monochrome) {
    sendText(start, text.substr(0, significant), code);
    sendBlankRun(start + significant, blanks, code, significant == 0);
  } else {
    sendText(start, text, code);
  }
}

void Painter::sendText(Position start, std::string_view text, const AttributeCode& code) {
  if (text.empty()) return;
  moveWriteAddress(start);
  selectAttribute(code);
  output_ += text;
  // The display moves its address along with the text, so a run that follows directly needs no
  // address.
  writeAddress_ += static_cast<Position>(text.size());
}

void Painter::sendBlankRun(Position start, unsigned length, const AttributeCode& code, bool wholeRun) {
  moveWriteAddress(start);
  writeAddress_ += length;
  if (profile_.kind == TerminalKind::scanCodes) {
    // The repeat command carries its own attribute byte, so code_ stays as it is.
    output_.append(kRepeat).append(asText(stream::encodeRunLength(std::min(length, 4095U)))).append({' ', code[0]});
  } else if (profile_.kind == TerminalKind::monochrome) {
    sendAttribute(code);
    output_.append(length, ' ');
  } else {
    const unsigned columns = terminal_.screen().columns();
    // start counts from 1 and stop from 0, so stop names the cell after the run: start 1 and
    // length 12 give 12. A run to the end of 24 by 80 would give 1920, which is no cell, and is
    // cut to 1919.
    const unsigned stop = start + length - 1 == kLastFilledCell + 1 ? kLastFilledCell : start + length - 1;
    selectAttribute(code);
    output_.append(kFillTo).append(longForm(stop / columns)).append(longForm(stop % columns)).append(" ");
    if (stop != kLastFilledCell) return;
    if (wholeRun) output_ += ' ';
    // From here the address counts as unknown, and the next text sends its own.
    writeAddress_ = 0;
  }
}

// The command for the long form is the same letter in lower case.
void Painter::sendAddress(char command, Position position) {
  const unsigned row = terminal_.screen().rowOf(position);
  const unsigned column = terminal_.screen().columnOf(position);
  // One character per coordinate does only below 80. If either is larger, both go in the long
  // form.
  if (row < kShortCoordinateLimit && column < kShortCoordinateLimit) {
    output_.append({kEscape, command, static_cast<char>(' ' + row), static_cast<char>(' ' + column)});
  } else {
    output_.append({kEscape, lowerCase(command)}).append(longForms(row, column));
  }
}

void Painter::moveWriteAddress(Position position) {
  if (std::exchange(writeAddress_, position) != position) sendAddress(kSetWriteAddress, position);
}

void Painter::selectAttribute(const AttributeCode& code) {
  if (code != code_) sendAttribute(code);
}

void Painter::sendAttribute(const AttributeCode& code) {
  code_ = code;
  output_.append(kSetAttribute).append(code.data(), profile_.kind == TerminalKind::colour ? code.size() : 1);
}

}  // namespace kova::serterm
