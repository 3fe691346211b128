/*
 * Builds a 3270 write by appending to one string, so the sequence of calls is the sequence of the
 * orders in the stream. The order methods pass their codes through add() to raw(), which checks
 * nothing; text() alone looks at its characters.
 */
#include "terminal/stream/builder.h"

namespace kova::stream {

bool isOrder(Byte code) {
  return code == order::kProgramTab || (code >= order::kStartFieldExtended && code <= order::kRepeatToAddress) ||
         (code >= order::kStartField && code <= order::kSetAttribute);
}

// Row 2, column 1 of 80 columns is position 81: 80 is 1 * 64 + 16, so the address is 'A' and '&'.
Builder& Builder::at(Position position) { return add({order::kSetBufferAddress}).raw(encodeAddress(position)); }

Builder& Builder::field(unsigned attributes) { return add({order::kStartField, encodeSixBits(attributes)}); }

Builder& Builder::field(unsigned attributes, Colour colour, Highlight highlight) {
  const bool coloured = colour != Colour::standard;
  const bool highlighted = highlight != Highlight::standard;
  if (!coloured && !highlighted) return field(attributes);

  // The field attribute pair is counted too: colour alone makes 2 pairs, colour and highlight 3.
  const Byte pairs = coloured && highlighted ? 3 : 2;
  add({order::kStartFieldExtended, pairs, pair::kFieldAttribute, encodeSixBits(attributes)});
  if (coloured) add({pair::kColour, static_cast<Byte>(colour)});
  if (highlighted) add({pair::kHighlight, static_cast<Byte>(highlight)});
  return *this;
}

Builder& Builder::colour(Colour colour) {
  return add({order::kSetAttribute, pair::kColour, static_cast<Byte>(colour)});
}

Builder& Builder::highlight(Highlight highlight) {
  return add({order::kSetAttribute, pair::kHighlight, static_cast<Byte>(highlight)});
}

Builder& Builder::cursor() { return add({order::kInsertCursor}); }

Builder& Builder::repeatUpTo(Position stop, char character) {
  return add({order::kRepeatToAddress}).raw(encodeAddress(stop)).add({static_cast<Byte>(character)});
}

Builder& Builder::eraseUnprotectedUpTo(Position stop) {
  return add({order::kEraseUnprotectedToAddress}).raw(encodeAddress(stop));
}

Builder& Builder::text(std::string_view text) {
  // One blank for one byte keeps the length, so the positions of what follows do not shift.
  for (const char character : text) stream_ += isOrder(static_cast<Byte>(character)) ? ' ' : character;
  return *this;
}

Builder& Builder::raw(ConstBytes bytes) {
  stream_ += asText(bytes);
  return *this;
}

}  // namespace kova::stream
