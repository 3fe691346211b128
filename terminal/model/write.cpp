/*
 * Applies a stream of orders and data to a screen in a single pass from front to back. A writer
 * keeps the unread rest of the stream, the address that the next cell goes to, and the colour and
 * highlight for coming characters; each order uses up its bytes and usually moves the address.
 * Bytes that are no order are stored as characters, with markers put around double-byte runs in
 * mixed fields. When the stream is used up or breaks off, outlining is worked out again from the
 * finished fields, because it is drawn in cells that may belong to other fields.
 */
#include "terminal/model/write.h"

namespace kova::model {
namespace {

namespace order = stream::order;
namespace pair = stream::pair;

constexpr Byte kPlainAttribute = stream::encodeSixBits(0);

// The map cannot hold a zero, which has the same bits as the plain attribute.
constexpr Byte storableAttribute(Byte attribute) { return attribute == 0 ? kPlainAttribute : attribute; }

// Bits outside the mask keep their value: 0x0F with mask 0x3C and bits 0xFF gives 0x3F.
constexpr Byte withBits(Byte value, Byte mask, Byte bits) { return static_cast<Byte>((value & ~mask) | (bits & mask)); }

// Each order returns false when the stream ends before the order does.
class Writer {
 public:
  // The cursor is read once, here. Later cursor orders do not move the write address.
  Writer(Screen& screen, ConstBytes orders) : screen_(screen), rest_(orders), address_(screen.cursor()) {}

  void run() {
    while (!rest_.empty() && applyNext()) {
    }
  }

 private:
  bool applyNext() {
    const Byte code = take();
    switch (code) {
      case order::kStartField: return startField();
      case order::kStartFieldExtended: return extendedField(newExtendedField());
      // Starts from what the cell holds now, so attributes that the order does not name are kept,
      // whereas the order above starts from an empty slot.
      case order::kModifyField: return extendedField(screen_.slot(address_));
      case order::kSetAttribute: return setAttribute();
      case order::kSetBufferAddress: return setAddress();
      case order::kRepeatToAddress: return repeatToAddress();
      case order::kEraseUnprotectedToAddress: return eraseToAddress();
      case order::kInsertCursor: screen_.setCursor(screen_.startOfCharacter(address_)); return true;
      case order::kProgramTab: return true;
      default: return screen_.isLeadByte(code) ? doubleByteData(code) : singleByteData(code);
    }
  }

  [[nodiscard]] bool has(std::size_t count) const { return rest_.size() >= count; }

  // The stream must not be empty; each order asks has() before it takes its operands.
  Byte take() {
    const Byte first = rest_.front();
    rest_ = rest_.subspan(1);
    return first;
  }

  Position takeAddress() {
    // Taken in a statement of its own, because C++ does not fix the order in which two take()
    // calls among the arguments would run.
    const Byte first = take();
    return std::min(stream::decodeAddress(first, take()), screen_.cells());
  }

  void store(const Slot& slot) {
    // Replaces the whole slot, so a character stored over an attribute removes that attribute.
    screen_.setSlot(address_, slot);
    address_ = screen_.next(address_);
  }

  void storeCharacter(Byte character) { store({.character = character, .colour = colour_, .highlight = highlight_}); }

  bool startField() {
    if (!has(1)) return false;
    store({.attribute = storableAttribute(take())});
    insideRun_ = false;
    return true;
  }

  // The dialect's colour is only a default: a colour pair in the order replaces it.
  [[nodiscard]] Slot newExtendedField() const {
    return {.colour = static_cast<Byte>(screen_.dialect().extendedFieldColour)};
  }

  bool extendedField(Slot field) {
    // The count and all its pairs must be there before anything is taken, so an order that is cut
    // short changes no cell. A count of 2 needs 5 bytes.
    if (!has(1) || !has(1 + 2 * std::size_t{rest_.front()})) return false;
    for (unsigned pairs = take(); pairs > 0; --pairs) {
      const Byte type = take();
      applyPair(field, type, take());
    }
    field.character = 0;
    field.attribute = storableAttribute(field.attribute);
    store(field);
    screen_.record().orders = ScrnDesc::Orders::extended;
    insideRun_ = false;
    return true;
  }

  void applyPair(Slot& field, Byte type, Byte value) const {
    const auto setExtended = [&](Byte mask, Byte bits) {
      // A dialect without extended fields still uses up these pairs but leaves the bits alone.
      if (screen_.dialect().extendedFields) field.extended = withBits(field.extended, mask, bits);
    };
    switch (type) {
      case pair::kFieldAttribute: field.attribute = value; break;
      case pair::kHighlight: field.highlight = value; break;
      case pair::kColour: field.colour = value; break;
      // Any other character set clears the bit, which matters when an existing field is modified.
      case pair::kCharacterSet: setExtended(extended::kDoubleByte, value == pair::kDoubleByteSet ? 0xFF : 0); break;
      case pair::kMixedInput: setExtended(extended::kMixedInput, value == 1 ? 0xFF : 0); break;
      case pair::kOutlining: setExtended(extended::kOutlining, value); break;
      default: break;
    }
  }

  bool setAttribute() {
    if (!has(2)) return false;
    const Byte type = take();
    const Byte value = take();
    // The values stay in force for all characters that follow in this write, also across fields,
    // until another such order changes them.
    if (type == pair::kReset) colour_ = highlight_ = 0;
    if (type == pair::kColour) colour_ = value;
    if (type == pair::kHighlight) highlight_ = value;
    if (screen_.dialect().setAttributeIsExtended) screen_.record().orders = ScrnDesc::Orders::extended;
    return true;
  }

  bool setAddress() {
    if (!has(2)) return false;
    address_ = takeAddress();
    insideRun_ = false;
    return true;
  }

  // A stop address equal to the current one means the whole buffer.
  [[nodiscard]] unsigned distanceTo(Position stop) const {
    // With 1920 cells, going from 1900 to 10 gives 10 + 1920 - 1900 = 30: 21 cells up to the end
    // and 9 from the start. The stop address itself is not included.
    return stop > address_ ? stop - address_ : stop + screen_.cells() - address_;
  }

  bool repeatToAddress() {
    if (!has(3)) return false;
    unsigned count = distanceTo(takeAddress());
    Byte character = take();
    if (screen_.isLeadByte(character)) {
      if (!has(1)) return false;
      // The second byte is taken once and then repeated. A distance of 5 holds two pairs, and the
      // cell left over gets a null from the loop below.
      for (const Byte second = take(); count >= 2; count -= 2) {
        storeCharacter(character);
        storeCharacter(second);
      }
      character = 0;
    }
    for (; count > 0; --count) storeCharacter(character);
    return true;
  }

  bool eraseToAddress() {
    if (!has(2)) return false;
    Field field = screen_.fieldOf(address_);
    // The distance is worked out once, before the address starts to move, and the address ends at
    // the stop position. Attributes on the way are kept and decide whether the cells after them
    // may be erased.
    for (unsigned count = distanceTo(takeAddress()); count > 0; --count, address_ = screen_.next(address_)) {
      if (screen_.isAttribute(address_)) {
        field = screen_.fieldOf(address_);
      } else if (!field.isProtected()) {
        screen_.eraseCharacter(address_);
        if (screen_.dialect().eraseToAddressModifies) screen_.setModified(field, true);
      }
    }
    insideRun_ = false;
    return true;
  }

  bool singleByteData(Byte character) {
    // Stores the marker that doubleByteData() had only put down provisionally, this time moving
    // the address past it.
    if (std::exchange(insideRun_, false)) storeCharacter(kShiftIn);
    storeCharacter(character);
    return true;
  }

  bool doubleByteData(Byte lead) {
    // Asked before any marker is stored, so half a pair at the end of the stream leaves no trace.
    if (!has(1)) return false;
    const bool mixed = screen_.isMixed(screen_.fieldOf(address_));
    // Only the first pair of a run gets the opening marker. Pairs AA and BB followed by x fill
    // seven cells: kShiftOut, AA, BB, kShiftIn, x.
    if (mixed && !std::exchange(insideRun_, true)) storeCharacter(kShiftOut);
    // A null fills the last column, so that the pair starts on the next row instead of being
    // split.
    if (address_ == screen_.endOfRow(address_)) storeCharacter(0);
    storeCharacter(lead);
    storeCharacter(take());
    // The run may end here; if it goes on, its next character replaces the marker.
    if (mixed && !screen_.isAttribute(address_)) screen_.setCharacter(address_, kShiftIn);
    return true;
  }

  Screen& screen_;
  ConstBytes rest_;
  Position address_;
  Byte colour_ = 0;
  Byte highlight_ = 0;
  bool insideRun_ = false;
};

void changeExtended(Screen& screen, Position position, Byte mask, Byte bits) {
  Slot slot = screen.slot(position);
  slot.extended = withBits(slot.extended, mask, bits);
  screen.setSlot(position, slot);
}

// Hands each field's outlining to the cells that draw it.
void spreadOutlining(Screen& screen) {
  using namespace extended;
  for (Position position = 1; position <= screen.cells(); ++position) {
    // On an attribute the overline bit is the field's own setting and must survive; on other cells
    // it is derived and is cleared.
    const Byte derived = kUnderlineAbove | kRightLineBefore | (screen.isAttribute(position) ? 0 : kOverline);
    changeExtended(screen, position, derived, 0);
  }

  // The field at the end of the screen goes on at position 1, so its lines apply until the first
  // attribute.
  Byte lines = screen.fieldOf(screen.cells()).extended;
  // Needs a pass of its own: it sets bits in the row below, which clearing in the same pass would
  // wipe out again.
  for (Position position = 1; position <= screen.cells(); ++position) {
    if (screen.isAttribute(position)) {
      // The right line of a field is drawn at the attribute that ends it, but not when that
      // attribute is in column 0.
      const bool closesBox = (lines & kRightLine) != 0 && screen.columnOf(position) != 0;
      if (closesBox) changeExtended(screen, position, kRightLineBefore, kRightLineBefore);
      lines = screen.slot(position).extended;
    }
    if ((lines & kOverline) != 0) changeExtended(screen, position, kOverline, kOverline);
    // An underline is drawn as a line above the cell one row down: with 80 columns, position 100
    // marks 180. The last row has no such cell.
    const Position below = position + screen.columns();
    if ((lines & kUnderline) != 0 && below <= screen.cells()) {
      changeExtended(screen, below, kUnderlineAbove, kUnderlineAbove);
    }
  }
}

}  // namespace

void applyOrders(Screen& screen, ConstBytes orders) {
  Writer(screen, orders).run();
  if (screen.dialect().extendedFields && screen.usesExtendedOrders()) spreadOutlining(screen);
}

void applyWrite(Screen& screen, bool erase, char control, ConstBytes orders) {
  // Before the orders, which may themselves mark fields as modified.
  if ((stream::decodeSixBits(static_cast<Byte>(control)) & stream::wcc::kResetModified) != 0) screen.resetAllModified();
  // Must come before the orders, which would otherwise be wiped out.
  if (erase) screen.erase();
  applyOrders(screen, orders);
}

}  // namespace kova::model
