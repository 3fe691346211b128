/*
 * Carries out the cursor movements and edits on the screen model. Positions count from 1 and wrap
 * at the end of the screen. The edits first see whether the cursor stands in an unprotected field,
 * then work from the start of the character there, and set the field's modified flag once
 * something has changed.
 */
#include "terminal/model/editing.h"

namespace kova::model {
namespace {

using Step = Position (Screen::*)(Position) const;

// The first data position of the nearest unprotected field in one direction, or position 1 when there is none.
Position nearestInput(const Screen& screen, Position from, Step step) {
  // The starting position is tested too, and the count ends the search after one trip round a
  // screen without input fields.
  for (unsigned tried = 0; tried < screen.cells(); ++tried, from = (screen.*step)(from)) {
    if (screen.isAttribute(from) && !screen.fieldOf(from).isProtected()) return screen.next(from);
  }
  return 1;
}

void tabFrom(Screen& screen, Position from) { screen.setCursor(nearestInput(screen, from, &Screen::next)); }

void moveTo(Screen& screen, Position position) { screen.setCursor(screen.startOfCharacter(position)); }

void eraseUpToAttribute(Screen& screen, Position from, bool wrap) {
  // With wrap set, only an attribute stops the loop, so the callers ask for it only when the
  // screen has a field.
  for (Position at = from; !screen.isAttribute(at); at = screen.next(at)) {
    screen.eraseCharacter(at);
    if (at == screen.cells() && !wrap) break;
  }
}

// 0 for a shift marker that would leave its partner alone.
unsigned widthToDelete(const Screen& screen, Position position) {
  const Byte character = screen.character(position);
  if (!screen.isMixed(screen.fieldOf(position)) || !screen.isShiftMarker(character)) {
    return screen.startsDoubleByte(position) ? 2 : 1;
  }
  const Byte partner = character == kShiftOut ? kShiftIn : kShiftOut;
  // A marker goes only together with its partner right behind it: that removes an empty run, or
  // joins two runs that touch.
  return screen.character(screen.next(position)) == partner ? 2 : 0;
}

}  // namespace

void moveRight(Screen& screen) {
  screen.setCursor(screen.advanced(screen.cursor(), screen.startsDoubleByte(screen.cursor()) ? 2 : 1));
}

void moveLeft(Screen& screen) { moveTo(screen, screen.previous(screen.cursor())); }

// Goes up by going forward almost a whole screen: with 24 rows of 80, position 85 plus 1840 is
// 1925, which wraps to 5.
void moveUp(Screen& screen) { moveTo(screen, screen.advanced(screen.cursor(), screen.cells() - screen.columns())); }

void moveDown(Screen& screen) { moveTo(screen, screen.advanced(screen.cursor(), screen.columns())); }

void tab(Screen& screen) { tabFrom(screen, screen.cursor()); }

// Starts at the last position because an attribute there has its first data position at 1.
void home(Screen& screen) { tabFrom(screen, screen.cells()); }

void backTab(Screen& screen) {
  Position from = screen.previous(screen.cursor());
  // From the first data position the cursor goes to an earlier field, from further in to the start
  // of its own. With an attribute at 10, cursor 11 searches from 9, while cursor 15 searches from
  // 14 and ends at 11.
  if (screen.isAttribute(from)) from = screen.previous(from);
  screen.setCursor(nearestInput(screen, from, &Screen::previous));
}

void newLine(Screen& screen) {
  screen.setCursor(screen.next(screen.endOfRow(screen.cursor())));
  if (!acceptsInput(screen)) tab(screen);
}

bool acceptsInput(const Screen& screen) {
  return !screen.isAttribute(screen.cursor()) && !screen.fieldOf(screen.cursor()).isProtected();
}

void closeUp(Screen& screen, Position position, unsigned count) {
  Position last = position;
  while (last < screen.endOfRow(position) && !screen.isAttribute(last + 1)) ++last;
  for (Position at = position; at <= last; ++at) {
    // Reads ahead of where it writes, so going upward loses nothing. ABCD closed up by one becomes
    // BCD and a null; text beyond the row or the next attribute does not move.
    screen.setCharacter(at, at + count <= last ? screen.character(at + count) : 0);
  }
}

bool deleteCharacter(Screen& screen) {
  if (!acceptsInput(screen)) return false;
  const Position position = screen.startOfCharacter(screen.cursor());
  const unsigned width = widthToDelete(screen, position);
  if (width == 0) return false;
  closeUp(screen, position, width);
  screen.setModified(screen.fieldOf(position), true);
  return true;
}

bool backspace(Screen& screen) {
  const Position before = screen.cursor();
  moveLeft(screen);
  if (deleteCharacter(screen)) return true;
  if (screen.dialect().backspaceStaysInField) screen.setCursor(before);
  return false;
}

bool eraseToEndOfField(Screen& screen) {
  if (!acceptsInput(screen)) return false;
  const Position from = screen.startOfCharacter(screen.cursor());
  const Field field = screen.fieldOf(from);
  // Has to be asked before erasing, which removes the evidence. The shift-in put back below closes
  // the double-byte run that was cut.
  const bool cutsRun = screen.isMixed(field) && screen.isInsideRun(from);
  eraseUpToAttribute(screen, from, field.exists() && !screen.dialect().editsReachScreenEnd);
  if (cutsRun) screen.setCharacter(from, kShiftIn);
  screen.setModified(field, true);
  return true;
}

void eraseAllUnprotected(Screen& screen) {
  // An unformatted screen has no attribute to stop the erasing loop, so it is cleared as a whole.
  if (!screen.isFormatted()) return screen.erase();
  for (const Field& field : screen.fields()) {
    if (field.isProtected()) continue;
    eraseUpToAttribute(screen, screen.next(field.position), true);
    screen.setModified(field, false);
  }
  tabFrom(screen, 1);
}

Selection selectAtCursor(Screen& screen) {
  const Field field = screen.fieldOf(screen.cursor());
  const bool full = screen.dialect().fullCursorSelect;
  if (!field.exists() || (full && !field.isDetectable())) return Selection::nothing;

  const Position position = screen.next(field.position);
  const Byte designator = screen.character(position);
  if (designator == 0 || designator == ' ') return Selection::attention;
  if (!full) return Selection::nothing;
  if (designator == '&') return Selection::enter;
  if (designator != '?' && designator != '>') return Selection::nothing;
  // A selected '?' becomes '>' and marks the field modified; selecting it again reverses both.
  screen.setCharacter(position, designator == '?' ? '>' : '?');
  screen.setModified(field, designator == '?');
  return Selection::toggled;
}

}  // namespace kova::model
