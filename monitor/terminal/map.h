// A map as the screen-definition file holds it, and the two ways between its symbolic form and the
// data stream. Constant once made; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/screen_record.h"
#include "monitor/terminal/dialogue.h"

namespace kova::monitor {

struct MapOutput {
  ConstBytes symbolic;    // fields beyond its end count as zero bytes
  bool dataOnly = false;  // the map is on the screen: send only what the program has set
  bool cursorAsMarked = false;
  std::optional<stream::Position> cursor;
};

class Map {
 public:
  // Nothing for a record that is not sound, which an imported one need not be.
  static std::optional<Map> parse(ConstBytes record);

  [[nodiscard]] unsigned rows() const { return header_.rows; }
  [[nodiscard]] unsigned columns() const { return header_.columns; }
  [[nodiscard]] std::size_t symbolicSize() const { return header_.symbolicSize; }
  [[nodiscard]] bool fits(const ScreenFormat& format) const {
    return rows() <= format.rows && columns() <= format.columns;
  }

  // The orders of a write.
  [[nodiscard]] std::string compose(const MapOutput& output, const ScreenFormat& format) const;

  // Fills `symbolic`, which is symbolicSize() zero bytes, with the fields that came back.
  void distribute(std::span<const InputField> input, const ScreenFormat& format, Bytes symbolic) const;

 private:
  struct Field {
    ScreenField layout;
    std::string text;

    [[nodiscard]] bool isConstant() const { return layout.symbolicOffset == 0; }

    // Of the first character, from 0.
    [[nodiscard]] unsigned start(const ScreenFormat& format) const {
      return layout.row * format.columns + layout.column;
    }
  };

  // What the program has put into a field.
  struct Filling {
    bool marked = false;
    FieldStyle style{};
    std::string_view data;
  };

  [[nodiscard]] bool isSound(const ScreenField& field) const;
  [[nodiscard]] Filling fillingOf(const Field& field, ConstBytes symbolic) const;
  [[nodiscard]] std::optional<stream::Position> cursorFor(const MapOutput& output, const ScreenFormat& format) const;

  ScreenHeader header_{};
  std::vector<Field> fields_;  // in screen order
};

}  // namespace kova::monitor
