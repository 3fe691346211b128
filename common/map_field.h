// The fields of a symbolic map: the record that a program fills for SEND MAP and gets from RECEIVE MAP.
// The build makes such a record of each map in data/maps. Whatever is left as zero bytes shows as the map
// has it, so `SomeMap map{}` is the screen as drawn. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/field_style.h"
#include "platform/base/fields.h"

namespace kova {

// What every symbolic map begins with.
using MapPrefix = Reserved<12>;

// In a field's length word: put the cursor here.
inline constexpr std::int16_t kCursorHere = -1;

// What a program does with any field.
template <class Field>
class FieldOperations {
 public:
  // Cut or filled with blanks to the field's length.
  void set(std::string_view text) { copyPadded(bytesOf(self().data), asBytes(text)); }
  template <std::size_t M>
  void set(const Name<M>& text) {
    set(text.view());
  }

  // Back to the map's own text.
  void reset() { fillBytes(bytesOf(self().data), 0); }

  // Takes effect when the map is sent with CURSOR; of several such fields the first on the screen wins.
  void placeCursor() { self().length = kCursorHere; }
  [[nodiscard]] bool hasCursor() const { return self().length == kCursorHere; }

  // Without the blanks and zero bytes at the end.
  [[nodiscard]] std::string_view text() const { return self().data.text(); }

  // After RECEIVE MAP: the field came back with data, came back empty, or came back either way.
  [[nodiscard]] bool typed() const { return self().length > 0; }
  [[nodiscard]] bool erased() const { return self().attribute == Attribute::erased; }
  [[nodiscard]] bool received() const { return typed() || erased(); }

 private:
  Field& self() { return static_cast<Field&>(*this); }
  [[nodiscard]] const Field& self() const { return static_cast<const Field&>(*this); }
};

// A field with the 3-byte prefix.
template <std::size_t N>
struct PlainField : FieldOperations<PlainField<N>> {
  BeInt16 length;
  Attribute attribute;
  Name<N> data;
};

// The last three bytes of the 5-byte prefix, as one value.
struct FieldStyle {
  Attribute attribute;
  Colour colour;
  Highlight highlight;

  friend bool operator==(const FieldStyle&, const FieldStyle&) = default;
};

// A field with the 5-byte prefix.
template <std::size_t N>
struct MapField : FieldOperations<MapField<N>> {
  BeInt16 length;
  Attribute attribute;
  Colour colour;
  Highlight highlight;
  Name<N> data;

  [[nodiscard]] FieldStyle style() const { return {attribute, colour, highlight}; }
  void setStyle(FieldStyle style) {
    attribute = style.attribute;
    colour = style.colour;
    highlight = style.highlight;
  }
};

// A field together with the one-character field that ends its caption.
template <class Value>
struct Prompted {
  MapField<1> prompt;
  Value value;
};

// A MapField of any length, for code that is driven by a table of fields.
struct FieldView {
  BeInt16& length;
  Attribute& attribute;
  Colour& colour;
  Highlight& highlight;
  Bytes data;

  template <std::size_t N>
  FieldView(MapField<N>& field)
      : length(field.length),
        attribute(field.attribute),
        colour(field.colour),
        highlight(field.highlight),
        data(bytesOf(field.data)) {}

  void set(std::string_view text) const { copyPadded(data, asBytes(text)); }
  void placeCursor() const { length = kCursorHere; }
  void setStyle(FieldStyle style) const {
    attribute = style.attribute;
    colour = style.colour;
    highlight = style.highlight;
  }
};

static_assert(Record<PlainField<8>> && sizeof(PlainField<8>) == 3 + 8);
static_assert(Record<MapField<8>> && sizeof(MapField<8>) == 5 + 8 && sizeof(Prompted<MapField<8>>) == 6 + 13);

}  // namespace kova
