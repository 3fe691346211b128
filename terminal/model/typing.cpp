// Typing a character, of one byte or two, over or before the one at the cursor.
#include "platform/base/text.h"
#include "terminal/model/editing.h"

namespace kova::model {
namespace {

using Text = std::vector<Byte>;

// Where the cursor goes after a keystroke; nothing when the keystroke is refused.
using Outcome = std::optional<Position>;

// How many positions from `position` on come before the next attribute, up to and including `last`.
unsigned roomFrom(const Screen& screen, Position position, Position last) {
  // A start beyond `last` gives 0, so a position past the final cell counts as having no room.
  // With an attribute at 25, counting from 20 gives 5.
  Position end = position;
  while (end <= last && !screen.isAttribute(end)) ++end;
  return end - position;
}

bool fits(const Screen& screen, Position position, std::size_t length) {
  // The limit is the end of the screen, not of the row: overwriting may run on into the next row
  // but is stopped by an attribute.
  return roomFrom(screen, position, screen.cells()) >= length;
}

// Checks nothing itself. Callers must first have made sure that the text ends before the next
// attribute and within the screen.
void put(Screen& screen, Position position, const Text& text) {
  for (const Byte character : text) screen.setCharacter(position++, character);
}

// The characters that follow make room by closing up over nulls. The cursor goes `advance` positions on.
Outcome insert(Screen& screen, Position position, Text text, unsigned advance) {
  if (position > screen.cells()) return std::nullopt;
  const Position last = screen.dialect().editsReachScreenEnd ? screen.cells() : screen.endOfRow(position);
  const Position end = position + roomFrom(screen, position, last);
  // Each cell passed is either a null that is used up or a character moved to the back of the
  // text, so with enough nulls the text is as long as the stretch it came from. Inserting X before
  // A, B, null gives X, A, B in the same three cells.
  std::size_t nullsNeeded = text.size();
  for (Position at = position; at < end && nullsNeeded > 0; ++at) {
    if (screen.character(at) == 0) {
      --nullsNeeded;
    } else {
      text.push_back(screen.character(at));
    }
  }
  // Nothing has been written so far, so a refused insertion leaves the screen as it was.
  if (nullsNeeded > 0) return std::nullopt;
  put(screen, position, text);
  return position + advance;
}

Outcome replace(Screen& screen, Position position, const Text& text) {
  if (!fits(screen, position, text.size())) return std::nullopt;
  const auto after = static_cast<Position>(position + text.size());
  // If the last cell to be overwritten holds the first byte of a pair, the second byte would lose
  // its partner, so it becomes null.
  if (screen.startsDoubleByte(after - 1)) screen.setCharacter(screen.next(after - 1), 0);
  put(screen, position, text);
  return after;
}

Position steppedOver(const Screen& screen, Position position, Byte marker) {
  // The result can be one past the last cell, so callers check it against the end of the screen
  // before they read there.
  return screen.character(position) == marker ? position + 1 : position;
}

Outcome insertMixed(Screen& screen, Position position, Byte character) {
  position = steppedOver(screen, position, kShiftIn);
  if (position <= screen.cells() && screen.isInsideRun(position)) {
    // The character has to stand between a marker that ends the run and one that starts it again.
    // Going on by 2 leaves the cursor right behind the character.
    return insert(screen, position, {kShiftIn, character, kShiftOut}, 2);
  }
  return insert(screen, position, {character}, 1);
}

// What is left of a run that the character cuts into starts again behind it.
Outcome replaceMixed(Screen& screen, Position position, Byte character) {
  position = steppedOver(screen, position, kShiftIn);
  if (!fits(screen, position, 1)) return std::nullopt;
  const bool splits = screen.startsDoubleByte(position);
  Text text = splits ? Text{kShiftIn, character} : Text{character};
  // Taken before the padding is added, so that the cursor ends up right behind the character.
  const auto after = static_cast<Position>(position + text.size());
  // Typing c on the first of the pairs AA BB gives kShiftIn, c, blank, kShiftOut. Those are the
  // same four cells, so the pairs after BB stay where they are.
  if (splits || screen.character(position) == kShiftOut) {
    text.push_back(' ');
    if (after <= screen.cells() && screen.startsDoubleByte(after)) text.push_back(kShiftOut);
  }
  if (!fits(screen, position, text.size())) return std::nullopt;
  put(screen, position, text);
  return after;
}

Outcome insertMixed(Screen& screen, Position position, Byte lead, Byte second) {
  position = steppedOver(screen, position, kShiftOut);
  if (position <= screen.cells() && screen.isInsideRun(position)) return insert(screen, position, {lead, second}, 2);
  // Going on by 3 passes the opening marker and the pair and stops at the closing marker.
  return insert(screen, position, {kShiftOut, lead, second, kShiftIn}, 3);
}

Outcome replaceMixed(Screen& screen, Position position, Byte lead, Byte second) {
  position = steppedOver(screen, position, kShiftOut);
  if (!fits(screen, position, 2)) return std::nullopt;
  // A pair over a pair takes the same two cells, so the markers around it can stay.
  if (screen.startsDoubleByte(position)) return replace(screen, position, {lead, second});

  Text text;
  if (!screen.isInsideRun(position)) text.push_back(kShiftOut);
  // A pair must not be split between two rows. With a row that ends at 80 and the cursor at 79
  // outside a run, the marker goes to 79, a null to 80 and the pair to 81 and 82.
  if (position + text.size() == screen.endOfRow(position)) text.push_back(0);
  text.push_back(lead);
  text.push_back(second);
  // The extra cell is for the closing marker, and is asked for even when the run turns out to need
  // none.
  if (!fits(screen, position, text.size() + 1)) return std::nullopt;

  // The new run either ends here or joins one that it has run into, whose cut-off byte or opening marker must go.
  const auto after = static_cast<Position>(position + text.size());
  // Has to be found out before put(), which may overwrite the first byte of the pair that reaches
  // into `after`.
  const bool leftover = screen.character(after) == kShiftOut || screen.startOfCharacter(after) != after;
  if (!leftover && !screen.startsDoubleByte(after)) text.push_back(kShiftIn);
  put(screen, position, text);
  if (leftover) closeUp(screen, after, 1);
  return after;
}

bool finish(Screen& screen, const Field& field, Outcome outcome) {
  if (!outcome) return false;
  screen.setModified(field, true);
  // A keystroke in the last cell gives a position one past the screen, so it passes through
  // advanced() before it becomes the cursor.
  screen.setCursor(screen.advanced(*outcome, 0));
  // Several attributes may follow one another, so the cursor moves on until it stands on a
  // character cell or an autoskip field hands it to tab().
  while (screen.isAttribute(screen.cursor())) {
    if (screen.fieldOf(screen.cursor()).isAutoskip()) {
      tab(screen);
      break;
    }
    screen.setCursor(screen.next(screen.cursor()));
  }
  return true;
}

}  // namespace

bool type(Screen& screen, Byte character, TypingMode mode) {
  // With the cursor on the second byte of a pair, the keystroke acts on the pair as a whole.
  const Position position = screen.startOfCharacter(screen.cursor());
  const Field field = screen.fieldOf(position);
  if (!acceptsInput(screen) || field.isDoubleByte()) return false;
  // Folding needs both the dialect and the screen record to ask for it.
  if (screen.dialect().foldsCase && screen.record().folding == ScrnDesc::Folding::upperCase) {
    character = static_cast<Byte>(upperCase(static_cast<char>(character)));
  }

  const bool mixed = screen.isMixed(field);
  if (mode == TypingMode::insert) {
    return finish(screen, field,
                  mixed ? insertMixed(screen, position, character) : insert(screen, position, {character}, 1));
  }
  if (screen.dialect().typingResetsColour) screen.eraseCharacter(position);
  return finish(screen, field,
                mixed ? replaceMixed(screen, position, character) : replace(screen, position, {character}));
}

bool typeDoubleByte(Screen& screen, Byte lead, Byte second, TypingMode mode) {
  const Position position = screen.startOfCharacter(screen.cursor());
  const Field field = screen.fieldOf(position);
  // A field without either bit still takes a pair where one already stands.
  const bool allowed = (field.extended & (extended::kDoubleByte | extended::kMixedInput)) != 0;
  if (!acceptsInput(screen) || !(allowed || screen.startsDoubleByte(position))) return false;

  const bool mixed = screen.isMixed(field);
  if (mode == TypingMode::insert) {
    return finish(screen, field,
                  mixed ? insertMixed(screen, position, lead, second) : insert(screen, position, {lead, second}, 2));
  }
  return finish(screen, field,
                mixed ? replaceMixed(screen, position, lead, second) : replace(screen, position, {lead, second}));
}

}  // namespace kova::model
