/*
 * Converts conversion entries between their stored form and the text on the screens. KeyText::of
 * turns a stored key into screen text and KeyText::key turns that text back, so a list row can be
 * used to find its record again. The kind of an entry is read from the entry part of its key
 * alone, and that choice decides which record layout fieldsOf applies. A record must therefore
 * carry its key before its fields are touched.
 */
#include "resdef/convedit/entries.h"

#include <utility>

#include "common/display/display.h"
#include "platform/base/text.h"
#include "resdef/table/values.h"

namespace kova::convedit {

using resdefs::ConversionSelection;

ResDefKey siblingOf(const ResDefKey& key, Name<3> entry) {
  ConversionKey sibling = conversionKey(key);
  sibling.entry = entry;
  return std::bit_cast<ResDefKey>(sibling);
}

const resdefs::ConvFieldList& fieldsOf(const ResDefRecord& record) {
  if (isHeader(record.key)) return record.as<resdefs::ConversionHeader>().fields;
  if (isDefault(record.key)) return record.as<resdefs::ConversionDefault>().fields;
  return record.as<ConversionSelection>().fields;
}

// as_const selects the overload above instead of calling this one again. Removing const from its
// result is allowed because the record passed in is not const.
resdefs::ConvFieldList& fieldsOf(ResDefRecord& record) {
  return const_cast<resdefs::ConvFieldList&>(fieldsOf(std::as_const(record)));
}

std::string valueText(const ConversionSelection& selection, std::size_t width) {
  const ConstBytes area = selection.value;
  const ConstBytes value = slice(area, 0, selection.valueLength);
  const ConstBytes mark = area.subspan(ConversionSelection::kHexMarkOffset, ConversionSelection::kHexMark.size());
  // The mark counts only while the value is shorter than the mark's offset. A longer value may
  // cover those bytes itself, so it is shown as text whatever they hold.
  if (value.size() >= ConversionSelection::kHexMarkOffset || !std::ranges::equal(mark, ConversionSelection::kHexMark)) {
    return std::string(asText(slice(value, 0, width)));
  }
  // Needs a width of at least 3. With a width of 30, room is 13 bytes: a value of 14 bytes gives
  // X' and 26 digits, is padded to 29 characters and ends with the apostrophe in position 30.
  const std::size_t room = (width - std::string_view("X''").size()) / 2;
  const std::string open = "X'" + hexText(slice(value, 0, room));
  return (value.size() > room ? padded(open, width - 1) : open) + '\'';
}

KeyText KeyText::of(const ResDefKey& key, const NationalLetters& letters) {
  const ConversionKey stored = conversionKey(key);
  std::string name(stored.resourceName.view());
  if (name.ends_with(ConversionKey::kAnyCharacter)) {
    // A trailing run becomes one '*'. If the whole name consists of such characters,
    // find_last_not_of returns npos, adding 1 gives 0, and just "*" remains.
    name = name.substr(0, name.find_last_not_of(ConversionKey::kAnyCharacter) + 1) + '*';
  }
  std::ranges::replace(name, ConversionKey::kAnyCharacter, '?');

  KeyText text{stored.resourceType, Name<8>(name), stored.entry};
  if (!isSelection(key)) {
    text.entry = "";
    // The letter stands in the last position with blanks before it, which entryNumber skips when
    // it reads the field back.
    text.entry.chars.back() = isHeader(key) ? letters.headerEntry : letters.defaultEntry;
  }
  return text;
}

std::optional<unsigned> KeyText::entryNumber(const NationalLetters& letters) const {
  std::string_view text = entry.text();
  // A field of nothing but blanks and underscores gives npos. The minimum limits that to the
  // length, so the text becomes empty.
  text.remove_prefix(std::min(text.find_first_not_of(" _"), text.size()));
  if (text.empty()) return std::nullopt;
  if (text.size() == 1 && text[0] == letters.headerEntry) return kHeaderNumber;
  if (text.size() == 1 && text[0] == letters.defaultEntry) return kDefaultNumber;
  return table::numberIn(entry, kHeaderNumber, kDefaultNumber);
}

ResDefKey KeyText::key(const NationalLetters& letters) const {
  ConversionKey key{resdefs::Kind::conversion, Name<2>(type.text()), Name<8>(name.text()), "", ""};
  auto& chars = key.resourceName.chars;
  // Whatever follows the first '*' is replaced too: both "AB*" and "AB*CD" become AB and six
  // any-characters. Without a '*' nothing is filled.
  std::fill(std::ranges::find(chars, '*'), chars.end(), ConversionKey::kAnyCharacter);
  std::ranges::replace(chars, '?', ConversionKey::kAnyCharacter);
  if (const auto number = entryNumber(letters)) table::putNumber(key.entry, *number);
  return std::bit_cast<ResDefKey>(key);
}

}  // namespace kova::convedit
