/*
 * Checks a stored map record and converts between a program's symbolic map and the terminal's data
 * stream. Map::parse lets through only fields that lie within the map and its symbolic form, and
 * the other methods rely on that when they compute offsets. On the way out, compose lays what the
 * program has set over the map's own texts and styles; on the way back, distribute finds the map
 * field for each received one by its start. Field starts count from 0, stream positions from 1.
 */
#include "monitor/terminal/map.h"

#include <algorithm>

#include "terminal/stream/builder.h"

namespace kova::monitor {
namespace {

// The longer of the two field prefixes; the shorter one lacks the colour and the highlight.
struct FieldPrefix {
  BeInt16 length;
  FieldStyle style;
};
constexpr std::size_t kShortPrefixSize = 3;

// Takes over only the parts that name a real choice; a standard or erased attribute and a value
// out of range leave the map's own.
FieldStyle overlaid(FieldStyle style, FieldStyle wanted) {
  if (wanted.attribute != Attribute::standard && wanted.attribute != Attribute::erased)
    style.attribute = wanted.attribute;
  if (wanted.colour >= Colour::blue && wanted.colour <= Colour::white) style.colour = wanted.colour;
  if (wanted.highlight >= Highlight::normal && wanted.highlight <= Highlight::underscore)
    style.highlight = wanted.highlight;
  return style;
}

unsigned bitsOf(Attribute attribute) { return stream::decodeSixBits(static_cast<Byte>(attribute)); }

// The attribute of a field that starts in the first cell stands in the last.
stream::Position attributePosition(unsigned start, const ScreenFormat& format) {
  // Starts count from 0 and positions from 1, so the start itself is the position of the cell
  // before the first character. On 80 columns, row 2, column 10 starts at 170: the attribute
  // stands at 170, the text at 171.
  return start == 0 ? format.cells() : start;
}

}  // namespace

std::optional<Map> Map::parse(ConstBytes record) {
  const auto* header = recordIn<ScreenHeader>(record);
  if (header == nullptr || header->format != ScreenHeader::kFormat) return std::nullopt;
  if (header->fieldPrefixSize != kShortPrefixSize && header->fieldPrefixSize != sizeof(FieldPrefix))
    return std::nullopt;

  Map map;
  // Copied before the loop, because isSound measures the fields against header_.
  map.header_ = *header;
  record = record.subspan(sizeof(ScreenHeader));
  while (map.fields_.size() < header->fieldCount) {
    const auto* field = recordIn<ScreenField>(record);
    if (field == nullptr || !map.isSound(*field) || record.size() < sizeof(ScreenField) + field->textLength)
      return std::nullopt;
    map.fields_.push_back({*field, std::string(asText(record.subspan(sizeof(ScreenField), field->textLength)))});
    record = record.subspan(sizeof(ScreenField) + field->textLength);
  }
  return map;
}

bool Map::isSound(const ScreenField& field) const {
  // A field may run on into the next row, but not past the last cell. In a map of 24 by 80, row
  // 23, column 70 takes a length of 10 (1840 + 70 + 10 = 1920) but not 11.
  const bool onScreen =
      field.column < columns() && field.row * columns() + field.column + field.length <= rows() * columns();
  const std::size_t symbolicEnd = std::size_t{field.symbolicOffset} + header_.fieldPrefixSize + field.length;
  return onScreen && field.length > 0 && field.textLength <= field.length &&
         (field.symbolicOffset == 0 || symbolicEnd <= symbolicSize());
}

Map::Filling Map::fillingOf(const Field& field, ConstBytes symbolic) const {
  if (field.isConstant()) return {};
  const ConstBytes stored = slice(symbolic, field.layout.symbolicOffset);
  FieldPrefix prefix{};
  copyBytes(bytesOf(prefix), slice(stored, 0, header_.fieldPrefixSize));
  const std::string_view data = asText(slice(stored, header_.fieldPrefixSize, field.layout.length));
  // A zero first byte means that the program has set no data, whatever follows it.
  return {prefix.length == kCursorHere, prefix.style, data.starts_with('\0') ? std::string_view() : data};
}

std::string Map::compose(const MapOutput& output, const ScreenFormat& format) const {
  stream::Builder orders(format.columns);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& field = fields_[i];
    const Filling filling = fillingOf(field, output.symbolic);
    const unsigned start = field.start(format);
    // With an unchanged style the attribute on the screen stays, and only new text is sent,
    // starting one cell behind it.
    if (output.dataOnly && filling.style == FieldStyle{}) {
      if (!filling.data.empty()) orders.at(start + 1).text(filling.data);
      continue;
    }
    const FieldStyle style = overlaid(field.layout.style, filling.style);
    orders.at(attributePosition(start, format))
        .field(bitsOf(style.attribute), format.colour ? style.colour : Colour::standard,
               format.highlight ? style.highlight : Highlight::standard)
        .text(filling.data.empty() && !output.dataOnly ? std::string_view(field.text) : filling.data);

    // A field reaches to the next attribute, so one has to stand where the field is meant to end.
    const stream::Position behind = (start + field.layout.length) % format.cells() + 1;
    // Start 170 and length 5 fill positions 171 to 175, so behind is 176, and no extra attribute
    // is needed if the next field starts at 176. The last field is compared with the first, as the
    // screen wraps round.
    const bool endsByItself = behind == attributePosition(fields_[(i + 1) % fields_.size()].start(format), format);
    if (!field.isConstant() && !endsByItself && !output.dataOnly) orders.at(behind).field(stream::attribute::kAutoskip);
  }
  if (const auto cursor = cursorFor(output, format)) orders.at(*cursor).cursor();
  return orders.string();
}

std::optional<stream::Position> Map::cursorFor(const MapOutput& output, const ScreenFormat& format) const {
  if (output.cursor) return output.cursor;
  auto chosen = fields_.end();
  const auto unlessChosen = [&](auto qualifies) {
    // Searches only while nothing is chosen, so the order of the calls below is the order of
    // preference: marked by the program, marked in the map, first unprotected field.
    if (chosen == fields_.end()) chosen = std::ranges::find_if(fields_, qualifies);
  };
  if (output.cursorAsMarked) unlessChosen([&](const Field& field) { return fillingOf(field, output.symbolic).marked; });
  if (!output.dataOnly) {
    unlessChosen([](const Field& field) { return field.layout.hasCursor != 0; });
    unlessChosen([&](const Field& field) {
      const FieldStyle style = overlaid(field.layout.style, fillingOf(field, output.symbolic).style);
      return (bitsOf(style.attribute) & stream::attribute::kProtected) == 0;
    });
  }
  return chosen == fields_.end() ? std::nullopt : std::optional(chosen->start(format) + 1);
}

void Map::distribute(std::span<const InputField> input, const ScreenFormat& format, Bytes symbolic) const {
  for (const InputField& received : input) {
    const auto field =
        std::ranges::find(fields_, received.start - 1, [&](const Field& each) { return each.start(format); });
    if (field == fields_.end() || field->isConstant()) continue;

    const std::string_view text = received.text.substr(0, field->layout.length);
    // An empty text comes back as length 0 with the erased attribute, which tells it from a field
    // that was not sent and stays all zeros. With the short prefix, only the length and the
    // attribute are copied.
    const FieldPrefix prefix{static_cast<std::int16_t>(text.size()),
                             {text.empty() ? Attribute::erased : Attribute::standard}};
    const Bytes stored = symbolic.subspan(field->layout.symbolicOffset);
    copyBytes(stored.first(header_.fieldPrefixSize), bytesOf(prefix));
    if (!text.empty()) copyPadded(stored.subspan(header_.fieldPrefixSize, field->layout.length), asBytes(text));
  }
}

}  // namespace kova::monitor
