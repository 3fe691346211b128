// Puts together the orders and data of a 3270 write, in ASCII form. One thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "terminal/stream/codes.h"

namespace kova::stream {

class Builder {
 public:
  explicit Builder(unsigned columns = 80) : columns_(columns) {}

  Builder& at(Position position);
  // Both count from 1.
  Builder& at(unsigned row, unsigned column) { return at((row - 1) * columns_ + column); }

  // `attributes` are bits of the `attribute` namespace. The attribute takes a position of its own.
  Builder& field(unsigned attributes);
  Builder& field(unsigned attributes, Colour colour, Highlight highlight = Highlight::standard);

  // For the characters that follow, whatever their field says.
  Builder& colour(Colour colour);
  Builder& highlight(Highlight highlight);

  Builder& cursor();
  Builder& repeatUpTo(Position stop, char character);
  Builder& eraseUnprotectedUpTo(Position stop);

  // A byte that would be taken for an order becomes a blank.
  Builder& text(std::string_view text);
  Builder& raw(ConstBytes bytes);

  [[nodiscard]] ConstBytes bytes() const { return asBytes(stream_); }
  [[nodiscard]] const std::string& string() const { return stream_; }

 private:
  Builder& add(std::initializer_list<Byte> bytes) { return raw({bytes.begin(), bytes.size()}); }

  unsigned columns_;
  std::string stream_;
};

[[nodiscard]] bool isOrder(Byte code);

}  // namespace kova::stream
