/*
 * Reads and changes a 3270 buffer in place, in the record and the arrays that follow it. bind
 * checks the size and shape of a record before a Screen is laid over it, and ScreenStorage
 * provides such memory for an owner. Positions count from 1, so each array index is one less.
 * Fields and double-byte characters are worked out from the arrays at each call.
 */
#include "terminal/model/screen.h"

namespace kova::model {

Screen::Screen(ScrnDesc& record, const Dialect& dialect) : record_(&record), dialect_(&dialect) {
  // The arrays lie one after another in the order of the calls below, and an absent one takes no
  // space. For 1920 cells the highlights start 5760 bytes after the header with colour, and 3840
  // without. Another order of calls would read the wrong arrays.
  Bytes rest = Bytes(reinterpret_cast<Byte*>(&record), record.wholeSize()).subspan(sizeof(ScrnDesc));
  const auto takeArray = [&](bool present) {
    const Bytes array = rest.first(present ? record.cells.value() : 0);
    rest = rest.subspan(array.size());
    return array;
  };
  characters_ = takeArray(true);
  attributes_ = takeArray(true);
  colours_ = takeArray(record.hasColour());
  highlights_ = takeArray(record.hasHighlight());
  extended_ = takeArray(true);
}

std::optional<Screen> Screen::bind(Far<ScrnDesc> address, const Dialect& dialect) {
  ScrnDesc* record = address.get();
  if (record == nullptr || address.reach().size() < record->wholeSize()) return std::nullopt;
  const std::size_t cells = record->cells;
  // Later arithmetic rests on this: advanced divides by the cells and rowOf by the columns, and a
  // product that is not 0 rules out zero for both rows and columns.
  if (cells == 0 || cells > kMaxScreenCells || cells != std::size_t{record->rows} * record->columns)
    return std::nullopt;
  return Screen(*record, dialect);
}

Slot Screen::slot(Position position) const {
  const std::size_t index = position - 1;
  // A missing colour or highlight array reads as 0, and setSlot drops the value meant for it.
  return {characters_[index], attributes_[index], colours_.empty() ? Byte{0} : colours_[index],
          highlights_.empty() ? Byte{0} : highlights_[index], extended_[index]};
}

void Screen::setSlot(Position position, const Slot& slot) {
  const std::size_t index = position - 1;
  characters_[index] = slot.character;
  attributes_[index] = slot.attribute;
  if (!colours_.empty()) colours_[index] = slot.colour;
  if (!highlights_.empty()) highlights_[index] = slot.highlight;
  extended_[index] = slot.extended;
}

bool Screen::isFormatted() const { return asText(attributes_).find_first_not_of('\0') != std::string_view::npos; }

Field Screen::fieldOf(Position position) const {
  const std::string_view map = asText(attributes_);
  std::size_t index = map.find_last_not_of('\0', position - 1);
  // Nothing starts at or before the position, so the last field of the buffer wraps round to it.
  // With attributes at 10 and 50, position 5 belongs to the field at 50.
  if (index == map.npos) index = map.find_last_not_of('\0');
  if (index == map.npos) return {};
  const auto start = static_cast<Position>(index + 1);
  const Slot found = slot(start);
  return {start, stream::decodeSixBits(found.attribute), found.colour, found.highlight, found.extended};
}

std::vector<Field> Screen::fields() const {
  std::vector<Field> all;
  for (Position position = 1; position <= cells(); ++position) {
    if (isAttribute(position)) all.push_back(fieldOf(position));
  }
  return all;
}

void Screen::setModified(const Field& field, bool modified) {
  if (!field.exists()) return;
  // The other bits come from the Field, not from the buffer, so a Field read before its attribute
  // was changed would put the old bits back.
  const unsigned others = field.attributes & ~stream::attribute::kModified;
  attributes_[field.position - 1] = stream::encodeSixBits(others | (modified ? stream::attribute::kModified : 0));
}

void Screen::resetAllModified() {
  for (const Field& field : fields()) setModified(field, false);
}

// The slot's attribute becomes 0 as well, so calling this on an attribute position would remove
// the field; only the extended byte is kept.
void Screen::eraseCharacter(Position position) { setSlot(position, {.extended = extended_[position - 1]}); }

void Screen::erase() {
  for (const Bytes array : {characters_, attributes_, colours_, highlights_, extended_}) fillBytes(array, 0);
  setCursor(1);
  // With basic orders on record, readBuffer describes fields in the short way again until the
  // record says extended.
  record_->orders = ScrnDesc::Orders::basic;
  record_->working = ScrnDesc::Working::none;
  record_->readKind = ScrnDesc::ReadKind::ordinary;
}

Position Screen::firstDataPosition(Position inField) const {
  const Field field = fieldOf(inField);
  return field.exists() ? next(field.position) : 1;
}

// A second byte may have the value of a lead byte, so only a walk from the start of the field can tell.
Position Screen::startOfCharacter(Position position) const {
  if (doubleByte_.leadBytes.none() || isAttribute(position)) return position;
  for (Position at = firstDataPosition(position); at != position; at = next(at)) {
    if (!isLeadByte(character(at))) continue;
    if (next(at) == position) return at;
    // Skips the second byte, so that it is not taken for a lead byte. If 0x81 is a lead byte and a
    // field holds 0x81 0x81 'A' from position 2, position 3 gives 2 and position 4 gives 4.
    at = next(at);
  }
  return position;
}

// A lead byte in the last cell of a field has no room for a second byte and does not count; nor
// does a second byte that looks like a lead byte.
bool Screen::startsDoubleByte(Position position) const {
  return isLeadByte(character(position)) && !isAttribute(position) && !isAttribute(next(position)) &&
         startOfCharacter(position) == position;
}

bool Screen::isInsideRun(Position position) const {
  if (!doubleByte_.shiftMarkers || isAttribute(position)) return false;
  bool inside = false;
  // The marker at the position itself is not looked at. With a shift-out at 3 and a shift-in at 6,
  // positions 4 to 6 are inside and 3 and 7 are not.
  for (Position at = firstDataPosition(position); at != position; at = next(at)) {
    if (isShiftMarker(character(at))) inside = character(at) == kShiftOut;
  }
  return inside;
}

ScrnDesc ScreenStorage::display(unsigned rows, unsigned columns, bool colour, bool highlight) {
  ScrnDesc header{};
  header.rows = header.statusRow = static_cast<std::uint16_t>(rows);
  header.columns = header.statusLength = static_cast<std::uint16_t>(columns);
  // The product has to fit in 16 bits, as bind compares it with rows times columns.
  header.cells = static_cast<std::uint16_t>(rows * columns);
  header.cursor = 1;
  header.terminalName = Name<4>::blank();
  header.colour = colour ? ScrnDesc::Colour::present : ScrnDesc::Colour::absent;
  header.highlight = highlight ? ScrnDesc::Highlight::present : ScrnDesc::Highlight::absent;
  header.folding = ScrnDesc::Folding::none;
  header.medium = ScrnDesc::Medium::display;
  header.orders = ScrnDesc::Orders::basic;
  return header;
}

// The size must come from the given header, because the record in the new bytes holds nothing
// until the assignment.
ScreenStorage::ScreenStorage(const ScrnDesc& header) : bytes_(header.wholeSize()) { record() = header; }

}  // namespace kova::model
