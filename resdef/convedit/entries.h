// The entries of a conversion table, whichever of their three shapes they have, and their keys as the screens
// write them. Any thread.
#pragma once

#include <optional>
#include <string>

#include "common/national_letters.h"
#include "common/resdefs/conversion_entries.h"

namespace kova::convedit {

using resdefs::ConversionKey;

inline constexpr unsigned kHeaderNumber = 0;
inline constexpr unsigned kDefaultNumber = 255;

inline ConversionKey conversionKey(const ResDefKey& key) { return std::bit_cast<ConversionKey>(key); }
inline bool isHeader(const ResDefKey& key) { return conversionKey(key).entry == ConversionKey::kHeaderEntry; }
inline bool isDefault(const ResDefKey& key) { return conversionKey(key).entry == ConversionKey::kDefaultEntry; }
inline bool isSelection(const ResDefKey& key) { return !isHeader(key) && !isDefault(key); }

// The key of another entry of the same table.
ResDefKey siblingOf(const ResDefKey& key, Name<3> entry);

const resdefs::ConvFieldList& fieldsOf(const ResDefRecord& record);
resdefs::ConvFieldList& fieldsOf(ResDefRecord& record);

// What a selection entry compares with; in hexadecimal, as X'...', if that is how it was entered.
// At most `width` characters; a hexadecimal value that is cut still ends with its apostrophe.
std::string valueText(const resdefs::ConversionSelection& selection, std::size_t width);

// A key on the screen: '?' for any character, a last '*' for any rest, and letters for header and default.
struct KeyText {
  Name<2> type;
  Name<8> name;
  Name<3> entry;

  static KeyText of(const ResDefKey& key, const NationalLetters& letters);

  // Nothing for an entry that is empty, no number or too large.
  [[nodiscard]] std::optional<unsigned> entryNumber(const NationalLetters& letters) const;

  // What is missing stays blank.
  [[nodiscard]] ResDefKey key(const NationalLetters& letters) const;
};

}  // namespace kova::convedit
