/*
 * Turns parsed maps into two outputs that share only the Map data. mapHeader writes C++ source
 * text: symbolicMap makes one struct for each map, and declarations fills it, calling itself for
 * groups. screenRecord packs a map as raw bytes instead, a header followed by its placed fields.
 * Both copy symbolicSize from the map, so it must have been worked out before either is called.
 */
#include <cstdint>

#include "data/compiler/map.h"
#include "platform/base/text.h"

namespace kova::data {
namespace {

// A group "rows" is made of RowsFields.
std::string structName(std::string name) {
  // The name must not be empty; parseMember has already refused such a name.
  name[0] = upperCase(name[0]);
  return name + "Fields";
}

std::string elementType(const Member& member, unsigned fieldPrefixSize) {
  const std::string length = "<" + std::to_string(member.length) + ">";
  // Taking the one data byte off PlainField<1> leaves the size of its prefix, which tells which
  // field type matches the map's setting.
  const bool plain = fieldPrefixSize == sizeof(PlainField<1>) - 1;
  switch (member.kind) {
    case Member::Kind::field: return (plain ? "PlainField" : "MapField") + length;
    case Member::Kind::promptedField: return "Prompted<MapField" + length + ">";
    case Member::Kind::group: return structName(member.name);
    case Member::Kind::filler: break;
  }
  return "Reserved" + length;
}

std::string declarations(const std::vector<Member>& members, unsigned fieldPrefixSize, const std::string& indent) {
  std::string code;
  unsigned fillers = 0;
  for (const Member& member : members) {
    std::string type = elementType(member, fieldPrefixSize);
    if (member.kind == Member::Kind::group) {
      code += indent + "struct " + type + " {\n";
      // The nested struct is written before the member that uses it.
      code += declarations(member.members, fieldPrefixSize, indent + "  ") + indent + "};\n";
    }
    // A count of 0 means no array; a group rows[10] becomes std::array<RowsFields, 10> rows.
    if (member.count != 0) type = "std::array<" + type + ", " + std::to_string(member.count) + ">";
    // Fillers share one name, so they are numbered filler1, filler2; the count starts again in
    // each nested struct, where the names cannot clash.
    const std::string suffix = member.kind == Member::Kind::filler ? std::to_string(++fillers) : "";
    code += indent + type + " " + member.name + suffix + ";\n";
  }
  return code;
}

std::string symbolicMap(const Map& map) {
  std::string code = "struct " + map.typeName + " {\n";
  code += "  static constexpr Name<8> kMapset = \"" + map.settings.mapset + "\";\n";
  code += "  static constexpr Name<8> kMap = \"" + map.name + "\";\n";
  code += "  static constexpr Name<8> kHelp = \"" + map.help + "\";\n\n";
  code += "  MapPrefix mapPrefix;\n" + declarations(map.members, map.settings.fieldPrefixSize, "  ") + "};\n";
  // Compiling the header checks the parser's size arithmetic against the real layout of the
  // struct.
  return code + "static_assert(sizeof(" + map.typeName + ") == " + std::to_string(map.symbolicSize) + ");\n\n";
}

}  // namespace

std::string screenRecord(const Map& map) {
  const ScreenHeader header{
      .key = {Name<8>(map.settings.mapset), Name<8>(map.name)},
      .format = ScreenHeader::kFormat,
      .rows = kMapRows,
      .columns = kMapColumns,
      .fieldPrefixSize = static_cast<Byte>(map.settings.fieldPrefixSize),
      .symbolicSize = static_cast<std::uint16_t>(map.symbolicSize),
      .fieldCount = static_cast<std::uint16_t>(map.fields.size()),
  };
  std::string record(asText(bytesOf(header)));
  for (const PlacedField& field : map.fields) {
    // A start is a cell number counted from 0 along the rows: with 80 columns, 165 is row 2,
    // column 5.
    const ScreenField stored{
        .row = static_cast<Byte>(field.start / kMapColumns),
        .column = static_cast<Byte>(field.start % kMapColumns),
        .length = static_cast<std::uint16_t>(field.length),
        .symbolicOffset = static_cast<std::uint16_t>(field.symbolicOffset),
        .style = field.style,
        .hasCursor = field.hasCursor,
        .textLength = static_cast<std::uint16_t>(field.text.size()),
    };
    // The text has no terminator; textLength tells a reader where the next field begins.
    record.append(asText(bytesOf(stored))).append(field.text);
  }
  return record;
}

std::string mapHeader(const std::vector<Map>& maps, const std::string& sourceName) {
  std::string code = "// The symbolic maps of " + sourceName + ". Made by the build; change that file, not this one.\n";
  code += "#pragma once\n\n#include <array>\n\n#include \"common/map_field.h\"\n\nnamespace kova::maps {\n\n";
  for (const Map& map : maps) code += symbolicMap(map);
  return code + "}  // namespace kova::maps\n";
}

}  // namespace kova::data
