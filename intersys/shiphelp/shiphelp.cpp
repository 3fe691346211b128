// SHIPHELP: converts a resource's data by its conversion table. Character fields go between EBCDIC and
// ASCII and integers change their byte order; other fields, and data without a table, stay as they are.
#include "common/resdefs/conversion_entries.h"
#include "intersys/shipwire/ship_help.h"
#include "resdef/command/browse.h"
#include "terminal/stream/codes.h"

namespace kova::ship {
namespace {

using command::Task;
using namespace resdefs;

Name<2> resourceTypeOf(DataKind kind) {
  switch (kind) {
    case DataKind::file: return "FC";
    case DataKind::temporaryStorage: return "TS";
    case DataKind::transientData: return "TD";
    case DataKind::startData: return "IC";
    case DataKind::commarea: return "PC";
  }
  return "";
}

bool matches(Name<8> pattern, Name<8> name) {
  return std::ranges::equal(pattern.chars, name.chars,
                            [](char wanted, char c) { return wanted == c || wanted == ConversionKey::kAnyCharacter; });
}

// The entries of the first table that fits the name, in key order; an exact name sorts before a pattern.
std::vector<ResDefRecord> tableFor(Task& task, Name<2> type, Name<8> name) {
  std::vector<ResDefRecord> entries;
  command::Browse browse(task, kDataSetName, ConversionKey{Kind::conversion, type});
  for (ResDefRecord record{}; browse.next(record); record = {}) {
    const ConversionKey& key = browse.key();
    if (key.kind != Kind::conversion || key.resourceType != type) break;
    if (!entries.empty() && key.resourceName != entries.front().as<ConversionHeader>().key.resourceName) break;
    if (matches(key.resourceName, name)) entries.push_back(record);
  }
  return entries;
}

void translate(Bytes text, Direction direction) {
  const auto& table = direction == Direction::inward ? stream::kEbcdicToAscii : stream::kAsciiToEbcdic;
  for (Byte& byte : text) byte = table[byte];
}

void convert(const ConvFieldList& fields, Bytes data, Direction direction) {
  for (const ConvFieldDef& field : fields.used()) {
    const Bytes value = slice(data, field.offset, field.length);
    if (field.dataType == ConvDataType::character) translate(value, direction);
    if (field.dataType == ConvDataType::integer && value.size() == field.length) std::ranges::reverse(value);
  }
}

// A value that was entered as characters is compared in the character set that the data is in.
bool selects(const ConversionSelection& entry, ConstBytes data, Direction direction) {
  std::array value = entry.value;
  const Bytes wanted = slice<Byte>(value, 0, entry.valueLength);
  const bool enteredInHex =
      wanted.size() <= entry.kHexMarkOffset &&
      std::ranges::equal(slice<const Byte>(entry.value, entry.kHexMarkOffset, entry.kHexMark.size()), entry.kHexMark);
  if (direction == Direction::inward && !enteredInHex) translate(wanted, Direction::outward);
  return std::ranges::equal(slice(data, entry.valueOffset, wanted.size()), wanted);
}

std::uint16_t serve(Task& task, const ShipHelpArea& area) {
  const Bytes data = area.data.resolve(area.dataLength).value_or(Bytes());
  const Bytes key = area.key.resolve(area.keyLength).value_or(Bytes());
  if (data.size() != area.dataLength || key.size() != area.keyLength) return ShipHelpArea::kFirstFailure;

  for (const ResDefRecord& entry : tableFor(task, resourceTypeOf(area.kind), area.name)) {
    const auto& header = entry.as<ConversionHeader>();
    if (header.key.entry == ConversionKey::kHeaderEntry) {
      // There is no user program here to leave the work to.
      if (header.clientCodePage == ConversionHeader::kUserConversion) return ShipHelpArea::kFirstFailure;
      convert(header.fields, key, area.direction);
    } else if (header.key.entry == ConversionKey::kDefaultEntry) {
      convert(entry.as<ConversionDefault>().fields, data, area.direction);
    } else if (selects(entry.as<ConversionSelection>(), data, area.direction)) {
      convert(entry.as<ConversionSelection>().fields, data, area.direction);
      break;
    }
  }
  return ShipHelpArea::kDone;
}

}  // namespace
}  // namespace kova::ship

extern "C" std::int32_t SHIPHELP(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, [](kova::command::Task& task) {
    if (auto* area = kova::recordIn<kova::ship::ShipHelpArea>(task.commarea()))
      area->result = kova::ship::serve(task, *area);
  });
}
