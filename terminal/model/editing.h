// What the operator's keys do to a screen. An edit that is refused returns false and changes no
// character. One thread at a time.
#pragma once

#include "terminal/model/screen.h"

namespace kova::model {

void moveRight(Screen& screen);
void moveLeft(Screen& screen);
void moveUp(Screen& screen);
void moveDown(Screen& screen);
void tab(Screen& screen);
void backTab(Screen& screen);
void newLine(Screen& screen);
void home(Screen& screen);

// Whether the cursor stands in an unprotected field, and not on its attribute.
[[nodiscard]] bool acceptsInput(const Screen& screen);

enum class TypingMode { replace, insert };

// `character` must be no control character: a reply would carry it as an order.
[[nodiscard]] bool type(Screen& screen, Byte character, TypingMode mode = TypingMode::replace);
[[nodiscard]] bool typeDoubleByte(Screen& screen, Byte lead, Byte second, TypingMode mode = TypingMode::replace);

[[nodiscard]] bool deleteCharacter(Screen& screen);
[[nodiscard]] bool backspace(Screen& screen);
[[nodiscard]] bool eraseToEndOfField(Screen& screen);
void eraseAllUnprotected(Screen& screen);

// Moves the rest of the row, or of the field if that ends first, left over `count` positions.
void closeUp(Screen& screen, Position position, unsigned count);

enum class Selection { nothing, toggled, attention, enter };

// Acts on the designator, the first character of the cursor's field.
[[nodiscard]] Selection selectAtCursor(Screen& screen);

}  // namespace kova::model
