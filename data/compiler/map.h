// A map of data/maps, from its source to the two things that are made of it. docs/data.md describes the
// source. One thread; every mistake is a SourceError.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/screen_record.h"
#include "data/compiler/source.h"

namespace kova::data {

inline constexpr unsigned kMapRows = 24;
inline constexpr unsigned kMapColumns = 80;

using StyleWords = std::vector<std::string>;

// An entry of a map's field list.
struct Member {
  enum class Kind { field, promptedField, group, filler };

  Line line;
  Kind kind = Kind::field;
  std::string name;
  unsigned count = 0;   // of an array; 0 for a single member
  unsigned length = 0;  // of a field's data, or of a filler
  StyleWords style;
  std::vector<Member> members;  // of a group
};

// A field or constant text at its place on the screen.
struct PlacedField {
  unsigned start = 0;  // of the first character, from 0, row by row
  unsigned length = 0;
  unsigned symbolicOffset = 0;  // 0 for a constant text
  FieldStyle style{};
  bool hasCursor = false;
  std::string text;
};

// What a map takes over from the head of its file, and may change for itself.
struct MapSettings {
  std::string mapset;
  unsigned fieldPrefixSize = 5;
  StyleWords textStyle{"turquoise"};
  StyleWords outputStyle{"green"};
  StyleWords inputStyle{"green", "underscore"};
};

struct DrawnRow {
  Line line;
  unsigned row = 0;  // from 0
  std::string picture;
  std::vector<std::string> names;  // of the fields on it, when it names them
  StyleWords textStyle;
  bool stops = false;  // the cursor stays behind its last input field when that is full
};

struct Map {
  Line line;
  std::string name;
  std::string typeName;
  std::string help;  // the help item that explains the screen: its name unless a 'help' line says; empty for none
  MapSettings settings;
  std::vector<DrawnRow> rows;
  std::vector<Member> members;
  unsigned symbolicSize = 0;
  std::vector<PlacedField> fields;  // in screen order
};

std::vector<Map> parseMaps(const Lines& lines);

// The bytes that one element of `member` takes in the symbolic map.
unsigned elementSize(const Member& member, unsigned fieldPrefixSize);

// Joins the drawing and the field list.
std::vector<PlacedField> placeFields(const Map& map);

// The map's record in the screen-definition file.
std::string screenRecord(const Map& map);

// A C++ header with the symbolic map of each of `maps`.
std::string mapHeader(const std::vector<Map>& maps, const std::string& sourceName);

}  // namespace kova::data
