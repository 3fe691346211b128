// An option of a command: its place in the descriptor, the form of its value and where that goes.
// Also the words in which the tables of options are written. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace kova::interp {

enum class Kind : std::uint8_t {
  none,
  name,  // characters, of a fixed size
  data,  // bytes, as many as there are
  halfword,
  fullword,
  packed,
  absoluteTime,
  state,  // a fullword that is known by its name
  pointer,
  label,
};

enum class Flow : std::uint8_t { in, out, both };

struct Form {
  Kind kind = Kind::none;
  std::uint8_t size = 0;
  Flow flow = Flow::in;
  bool omissible = false;
  bool secret = false;
};

inline constexpr Form kLetter{Kind::name, 1};
inline constexpr Form kName4{Kind::name, 4};
inline constexpr Form kName6{Kind::name, 6};
inline constexpr Form kName8{Kind::name, 8};
inline constexpr Form kPassword{.kind = Kind::name, .size = 8, .secret = true};
inline constexpr Form kData{Kind::data};
inline constexpr Form kHalfword{Kind::halfword, 2};
inline constexpr Form kFullword{Kind::fullword, 4};
inline constexpr Form kPacked{Kind::packed, 4};
inline constexpr Form kAbsoluteTime{Kind::absoluteTime, 8};
inline constexpr Form kState{Kind::state, 4};
inline constexpr Form kPointer{Kind::pointer, 4};
inline constexpr Form kLabel{.kind = Kind::label, .omissible = true};

constexpr Form returned(Form form) {
  form.flow = Flow::out;
  return form;
}

constexpr Form updated(Form form) {
  form.flow = Flow::both;
  return form;
}

constexpr Form omissible(Form form) {
  form.omissible = true;
  return form;
}

// Where an option's value goes.
enum class Field : std::uint8_t {
  none,
  ignored,  // accepted, but not passed on
  slot,     // by address, in the operand slot of its position
  item,     // one of a list that its command's own routine works through
  label,

  // The fields of the command interface block.
  browseId,
  count,
  cursor,
  dataLength,
  dateSeparator,
  firstId,
  fullword,
  hours,
  keyLength,
  language,
  length,
  mapset,
  minutes,
  name,
  nextTransaction,
  password,
  response,
  secondId,
  secondName,
  secondResponse,
  seconds,
  state,
  systemId,
  taskNumber,
  time,
  timeSeparator,
  triggerLevel,
};

struct Option {
  std::string_view name;
  std::uint8_t position = 0;  // from 1; 0 when it has none
  char mark = 0;              // what stands there, unless that is its first letter
  Field field = Field::none;
  Form form{};
  std::uint8_t item = 0;  // what its command's routine calls it
  bool required = false;  // it, or another option for its position, must be given
  bool listed = true;     // it has a line on the screen even when it is not given

  [[nodiscard]] constexpr char letter() const { return mark != 0 ? mark : name.front(); }
};

constexpr Option keyword(std::string_view name, std::uint8_t position, char mark = 0) { return {name, position, mark}; }

constexpr Option operand(std::string_view name, std::uint8_t slot, Form form) {
  return {name, slot, 0, Field::slot, form};
}

constexpr Option value(std::string_view name, std::uint8_t position, Field field, Form form, char mark = 0) {
  return {name, position, mark, field, form};
}

constexpr Option item(std::string_view name, std::uint8_t number, Form form, std::uint8_t position = 0) {
  return {name, position, 0, Field::item, form, number};
}

constexpr Option ignored(std::string_view name) { return {.name = name, .field = Field::ignored, .listed = false}; }

constexpr Option required(Option option) {
  option.required = true;
  return option;
}

}  // namespace kova::interp
