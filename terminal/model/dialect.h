// The ways in which the terminals differ over one screen model. The defaults are the window terminal's;
// another terminal names only what it does otherwise. Any thread.
#pragma once

#include "terminal/stream/codes.h"

namespace kova::model {

struct Dialect {
  // Double-byte fields and outlining, and the long form of a field in a Read Buffer reply that describes them.
  bool extendedFields = true;
  // The colour of a field that Start Field Extended gives none.
  stream::Colour extendedFieldColour = stream::Colour::standard;
  // Set Attribute counts as an extended order, as the two that describe a field do.
  bool setAttributeIsExtended = true;
  // Erase Unprotected to Address marks the fields that it touches as modified.
  bool eraseToAddressModifies = true;

  // The screen record may ask for typed letters in upper case.
  bool foldsCase = true;
  // Keys are found by halving, which misses some of a table that is not sorted.
  bool searchesKeysByHalving = false;
  // Cursor select asks for a detectable field and knows '&', '?' and '>'; otherwise only blank and null count.
  bool fullCursorSelect = true;
  // Backspace at the start of a field is refused, and leaves the cursor where it is.
  bool backspaceStaysInField = false;
  // Inserting and erasing to the end of a field both reach to the last position; otherwise the first stops at
  // the end of the row and the second wraps.
  bool editsReachScreenEnd = false;
  // A typed character takes its field's colour and highlight, not those of the character it replaces.
  bool typingResetsColour = false;

  // An unformatted print has lines as wide as the screen, not of 132 characters.
  bool unformattedPrintAtScreenWidth = false;
  // A form feed counts in a formatted print too.
  bool formFeedInEveryFormat = true;
  // End of Medium at the start of a line prints that line, empty as it is.
  bool printsEmptyLastLine = false;
  // A display leaves the print device open after an unformatted print.
  bool unformattedPrintStaysOpen = true;
  // A print device that could not be opened is tried again by the next print.
  bool retriesPrinter = false;

  // The third byte of the status line.
  char statusMark = '\x0E';
};

inline constexpr Dialect kDefaultDialect{};

}  // namespace kova::model
