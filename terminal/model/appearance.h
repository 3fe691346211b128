// How a screen looks: the cells that a display shows for it. One thread at a time.
#pragma once

#include <string>
#include <vector>

#include "common/key_map_table.h"
#include "terminal/model/screen.h"

namespace kova::model {

struct Cell {
  Byte character;  // a blank for whatever is not to be seen; other control characters stay
  Byte attribute;  // from the colour table
  bool leftEdge;
  bool topEdge;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// One cell for each position.
std::vector<Cell> cellsOf(const Screen& screen, const ColourTable& colours);

// The characters of those cells.
std::string visibleText(const Screen& screen);

// The colour in which a position of `field` is shown; never `standard`.
stream::Colour colourOf(const Screen& screen, const Field& field, const Slot& slot);

constexpr Byte statusAttribute(const ColourTable& colours) { return colours.back().normal; }

}  // namespace kova::model
