/*
 * Turns the screen model into displayable cells. It walks the positions in order, carrying the
 * current field along, and takes each cell's attribute from the colour table by colour and
 * highlight.
 */
#include "terminal/model/appearance.h"

namespace kova::model {
namespace {

using stream::Colour;
using stream::Highlight;

// Only the low three bits of a colour or highlight value count.
constexpr unsigned significant(auto value) { return static_cast<unsigned>(value) & 7; }

Byte attributeOf(const Screen& screen, const Field& field, const Slot& slot, const ColourTable& colours) {
  // The low three bits count from 1 and the table from 0: colour '2', 0x32, gives 2 and so index
  // 1. ColourOf never yields 0 here.
  const ColourEntry& entry = colours[significant(colourOf(screen, field, slot)) - 1];
  const bool highlighted = screen.usesExtendedOrders() && !field.isDark() && slot.attribute == 0;
  switch (highlighted ? significant(slot.highlight != 0 ? slot.highlight : field.highlight) : 0) {
    case significant(Highlight::blink): return entry.blink;
    case significant(Highlight::reverse): return entry.reverse;
    case significant(Highlight::underscore): return entry.underscore;
    default: return entry.normal;
  }
}

}  // namespace

Colour colourOf(const Screen& screen, const Field& field, const Slot& slot) {
  // Without extended orders the colour follows from protection and brightness alone.
  if (screen.record().hasColour() && !screen.usesExtendedOrders()) {
    if (field.isProtected()) return field.isBright() ? Colour::white : Colour::blue;
    return field.isBright() ? Colour::red : Colour::green;
  }
  // A character's own colour goes before its field's.
  const Byte chosen = slot.colour != 0 ? slot.colour : field.colour;
  if (chosen == 0 || field.isDark()) return field.isBright() ? Colour::white : Colour::green;
  // A value such as 0x08 has none of the low bits set and falls back to green.
  return significant(chosen) == 0 ? Colour::green : static_cast<Colour>('0' + significant(chosen));
}

std::vector<Cell> cellsOf(const Screen& screen, const ColourTable& colours) {
  std::vector<Cell> cells;
  cells.reserve(screen.cells());
  // Position 1 may belong to a field that begins near the end of the screen and wraps, so the
  // first field is looked up, not assumed.
  Field field = screen.fieldOf(1);
  for (Position position = 1; position <= screen.cells(); ++position) {
    const Slot slot = screen.slot(position);
    if (slot.attribute != 0) field = screen.fieldOf(position);
    const bool unseen = field.isDark() || slot.character == 0 || screen.isShiftMarker(slot.character);
    cells.push_back({.character = unseen ? Byte{' '} : slot.character,
                     .attribute = attributeOf(screen, field, slot, colours),
                     .leftEdge = (slot.extended & extended::kLeftEdge) != 0,
                     .topEdge = (slot.extended & extended::kTopEdge) != 0});
  }
  return cells;
}

std::string visibleText(const Screen& screen) {
  std::string text;
  // The colours can be empty because only the characters are used.
  for (const Cell& cell : cellsOf(screen, {})) text += static_cast<char>(cell.character);
  return text;
}

}  // namespace kova::model
