// A 3270 buffer: a view of a screen record and its arrays that knows positions, fields and double-byte
// characters. It caches nothing, so the record alone is the screen's state. One thread at a time.
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "common/scrn_desc.h"
#include "platform/far/far.h"
#include "terminal/model/dialect.h"

namespace kova::model {

using stream::Position;

// Bits of a position's extended attribute.
namespace extended {
inline constexpr Byte kUnderline = 0x01;
inline constexpr Byte kRightLine = 0x02;
inline constexpr Byte kOverline = 0x04;
inline constexpr Byte kLeftLine = 0x08;
inline constexpr Byte kOutlining = 0x0F;
inline constexpr Byte kMixedInput = 0x10;
inline constexpr Byte kDoubleByte = 0x20;
// A cell can draw only its top and left edges, so it draws the other two for its neighbours.
inline constexpr Byte kUnderlineAbove = 0x40;
inline constexpr Byte kRightLineBefore = 0x80;
inline constexpr Byte kTopEdge = kOverline | kUnderlineAbove;
inline constexpr Byte kLeftEdge = kLeftLine | kRightLineBefore;
}  // namespace extended

// What encloses a run of double-byte characters in a field that may hold both kinds.
inline constexpr Byte kShiftOut = 0x1E;
inline constexpr Byte kShiftIn = 0x1F;

struct DoubleByteRules {
  std::bitset<256> leadBytes;
  bool shiftMarkers = false;
};

// An unformatted screen is one field, unprotected and normal, that has no attribute position.
struct Field {
  Position position = 0;  // of the attribute
  unsigned attributes = 0;
  Byte colour = 0;
  Byte highlight = 0;
  Byte extended = 0;

  [[nodiscard]] bool exists() const { return position != 0; }
  [[nodiscard]] bool isProtected() const { return has(stream::attribute::kProtected); }
  [[nodiscard]] bool isAutoskip() const { return has(stream::attribute::kAutoskip); }
  [[nodiscard]] bool isModified() const { return has(stream::attribute::kModified); }
  [[nodiscard]] bool isDark() const { return has(stream::attribute::kDark); }
  [[nodiscard]] bool isBright() const { return has(stream::attribute::kBright) && !isDark(); }
  [[nodiscard]] bool isDetectable() const { return (has(stream::attribute::kDetectable) || isBright()) && !isDark(); }
  [[nodiscard]] bool isDoubleByte() const { return (extended & extended::kDoubleByte) != 0; }

 private:
  [[nodiscard]] bool has(unsigned bits) const { return (attributes & bits) == bits; }
};

// Everything that the arrays hold for one position.
struct Slot {
  Byte character = 0;
  Byte attribute = 0;  // the attribute character; 0 where no field starts
  Byte colour = 0;
  Byte highlight = 0;
  Byte extended = 0;
};

class Screen {
 public:
  // `record` must be followed by its arrays, and `dialect` must outlive the screen.
  explicit Screen(ScrnDesc& record, const Dialect& dialect = kDefaultDialect);

  // Nothing when the address or the size is not that of a whole screen record.
  static std::optional<Screen> bind(Far<ScrnDesc> address, const Dialect& dialect);

  [[nodiscard]] ScrnDesc& record() const { return *record_; }
  [[nodiscard]] const Dialect& dialect() const { return *dialect_; }
  [[nodiscard]] unsigned rows() const { return record_->rows; }
  [[nodiscard]] unsigned columns() const { return record_->columns; }
  [[nodiscard]] unsigned cells() const { return static_cast<unsigned>(characters_.size()); }

  // These wrap at both ends of the buffer.
  [[nodiscard]] Position next(Position position) const { return position >= cells() ? 1 : position + 1; }
  [[nodiscard]] Position previous(Position position) const { return position <= 1 ? cells() : position - 1; }
  [[nodiscard]] Position advanced(Position position, unsigned by) const { return (position - 1 + by) % cells() + 1; }

  // Both count from 0.
  [[nodiscard]] unsigned rowOf(Position position) const { return (position - 1) / columns(); }
  [[nodiscard]] unsigned columnOf(Position position) const { return (position - 1) % columns(); }
  [[nodiscard]] Position endOfRow(Position position) const { return (rowOf(position) + 1) * columns(); }

  [[nodiscard]] Position cursor() const { return std::clamp<Position>(record_->cursor, 1, cells()); }
  void setCursor(Position position) { record_->cursor = static_cast<std::uint16_t>(position); }

  [[nodiscard]] Byte character(Position position) const { return characters_[position - 1]; }
  void setCharacter(Position position, Byte value) { characters_[position - 1] = value; }
  [[nodiscard]] Slot slot(Position position) const;
  void setSlot(Position position, const Slot& slot);

  [[nodiscard]] bool isAttribute(Position position) const { return attributes_[position - 1] != 0; }
  [[nodiscard]] bool isFormatted() const;
  [[nodiscard]] bool usesExtendedOrders() const { return record_->orders == ScrnDesc::Orders::extended; }

  // The field that governs a position; an attribute position belongs to the field that it starts.
  [[nodiscard]] Field fieldOf(Position position) const;
  // In buffer order.
  [[nodiscard]] std::vector<Field> fields() const;
  void setModified(const Field& field, bool modified);
  void resetAllModified();

  // Leaves a null that has its field's colour and highlight.
  void eraseCharacter(Position position);
  void erase();

  void setDoubleByteRules(const DoubleByteRules& rules) { doubleByte_ = rules; }
  [[nodiscard]] bool isLeadByte(Byte value) const { return doubleByte_.leadBytes[value]; }
  [[nodiscard]] bool isShiftMarker(Byte value) const {
    return doubleByte_.shiftMarkers && (value == kShiftOut || value == kShiftIn);
  }
  // Whether double-byte characters in this field stand between shift markers.
  [[nodiscard]] bool isMixed(const Field& field) const { return doubleByte_.shiftMarkers && !field.isDoubleByte(); }

  // `position`, or the one before it when it holds the second byte of a double-byte character.
  [[nodiscard]] Position startOfCharacter(Position position) const;
  [[nodiscard]] bool startsDoubleByte(Position position) const;
  // After a shift-out marker, up to and including its shift-in marker.
  [[nodiscard]] bool isInsideRun(Position position) const;

 private:
  [[nodiscard]] Position firstDataPosition(Position inField) const;

  ScrnDesc* record_;
  const Dialect* dialect_;
  Bytes characters_;
  Bytes attributes_;
  Bytes colours_;     // empty when the terminal has none
  Bytes highlights_;  // likewise
  Bytes extended_;
  DoubleByteRules doubleByte_;
};

// The memory of a screen record and its arrays, for whoever owns a terminal.
class ScreenStorage {
 public:
  // A display with its status line below the last row.
  static ScrnDesc display(unsigned rows, unsigned columns, bool colour = true, bool highlight = true);

  explicit ScreenStorage(const ScrnDesc& header = display(24, 80));

  [[nodiscard]] ScrnDesc& record() { return *recordIn<ScrnDesc>(bytes()); }
  [[nodiscard]] Bytes bytes() { return bytes_; }

 private:
  std::vector<Byte> bytes_;
};

}  // namespace kova::model
