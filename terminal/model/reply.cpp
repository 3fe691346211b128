/*
 * Builds the data of a reply from a screen's positions and fields. readModified sends the modified
 * fields with their addresses, or the bare characters of an unformatted screen, while readBuffer
 * goes through every position in order. Both write through Reply, which takes an order whole or
 * not at all and stops for good at the first that does not fit.
 */
#include "terminal/model/reply.h"

namespace kova::model {
namespace {

namespace order = stream::order;
namespace pair = stream::pair;

// Order code, pair count and six pairs of two bytes: 2 + 6 * 2 = 14.
constexpr std::size_t kLongFieldOrderSize = 14;

// Takes nothing more once something has not fitted, so that a cut reply is the start of the whole one.
class Reply {
 public:
  explicit Reply(Bytes room) : room_(room) {}

  void add(std::initializer_list<Byte> bytes) {
    // With 2 bytes left, an order of 3 shrinks the room to what is already used, so a single byte
    // offered later is refused as well and cannot follow a gap.
    if (bytes.size() > unused()) room_ = room_.first(length_);
    length_ += copyBytes(room_.subspan(length_), {bytes.begin(), bytes.size()});
  }

  [[nodiscard]] std::size_t length() const { return length_; }
  [[nodiscard]] std::size_t unused() const { return room_.size() - length_; }

 private:
  Bytes room_;
  std::size_t length_ = 0;
};

void addInput(Reply& reply, const Screen& screen, Position position) {
  const Byte character = screen.character(position);
  if (character != 0 && !screen.isShiftMarker(character)) reply.add({character});
}

void addModifiedField(Reply& reply, const Screen& screen, const Field& field, bool markDoubleByte) {
  const Position first = screen.next(field.position);
  const auto address = stream::encodeAddress(first);
  reply.add({order::kSetBufferAddress, address[0], address[1]});
  if (markDoubleByte && field.isDoubleByte()) {
    reply.add({order::kStartFieldExtended, 1, pair::kCharacterSet, pair::kDoubleByteSet});
  }
  // After a selector pen attention the host gets only the addresses of the modified fields, not
  // their contents.
  if (screen.record().readKind == ScrnDesc::ReadKind::selectorPen) return;
  // The walk wraps at the end of the buffer and stops at the next attribute, which is the field's
  // own if it is the only one. A field without data positions sends just its address.
  for (Position at = first; !screen.isAttribute(at); at = screen.next(at)) addInput(reply, screen, at);
}

void addExtendedField(Reply& reply, const Slot& field, bool longForm) {
  const Byte pairs = longForm ? 6 : 3;
  reply.add({order::kStartFieldExtended, pairs, pair::kFieldAttribute, field.attribute, pair::kColour, field.colour,
             pair::kHighlight, field.highlight});
  if (!longForm) return;
  const Byte characterSet = (field.extended & extended::kDoubleByte) != 0 ? pair::kDoubleByteSet : 0;
  const Byte mixedInput = (field.extended & extended::kMixedInput) != 0 ? 1 : 0;
  const Byte outlining = field.extended & extended::kOutlining;
  reply.add({pair::kCharacterSet, characterSet, pair::kMixedInput, mixedInput, pair::kOutlining, outlining});
}

}  // namespace

std::size_t readModified(const Screen& screen, Aid aid, Bytes room, bool markDoubleByte) {
  if (aid == Aid::clear || screen.record().readKind == ScrnDesc::ReadKind::shortRead) return 0;
  Reply reply(room);
  if (screen.isFormatted()) {
    for (const Field& field : screen.fields()) {
      if (field.isModified()) addModifiedField(reply, screen, field, markDoubleByte);
    }
  } else {
    for (Position position = 1; position <= screen.cells(); ++position) addInput(reply, screen, position);
  }
  return reply.length();
}

std::size_t readBuffer(const Screen& screen, Bytes room, bool extendedForm) {
  const bool longForm = screen.dialect().extendedFields;
  // The long form is added in two parts, and the second could be refused after the first was
  // taken. The loop goes on only with at least 15 bytes unused, so both parts fit. The limit holds
  // for plain characters too: of a room of 100, they fill 86.
  const std::size_t keptFree = longForm ? kLongFieldOrderSize : 0;
  Reply reply(room);
  for (Position position = 1; position <= screen.cells() && reply.unused() > keptFree; ++position) {
    const Slot slot = screen.slot(position);
    if (slot.attribute == 0) {
      if (!screen.isShiftMarker(slot.character)) reply.add({slot.character});
    } else if (extendedForm && screen.usesExtendedOrders()) {
      addExtendedField(reply, slot, longForm);
    } else {
      reply.add({order::kStartField, slot.attribute});
    }
  }
  return reply.length();
}

}  // namespace kova::model
