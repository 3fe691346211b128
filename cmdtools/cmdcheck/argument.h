// An option as it was given, with its value in the form that the command wants. Used by one task's thread.
#pragma once

#include "cmdtools/cmdcheck/option.h"
#include "cmdtools/cmdcheck/scanner.h"

namespace kova::interp {

struct Argument {
  Option option;
  bool supplied = false;              // by the interpreter
  VariableEntry* variable = nullptr;  // when the command works on a variable's own storage
  std::vector<Byte> converted;        // otherwise
  std::size_t length = 0;             // of data: what its length option is when none is given

  // All that the command may touch; empty without a value.
  Bytes storage() { return variable != nullptr ? variable->value : converted; }
  [[nodiscard]] ConstBytes storage() const { return variable != nullptr ? variable->value : converted; }

  [[nodiscard]] bool hasValue() const { return !storage().empty(); }

  // 0 without a value.
  [[nodiscard]] std::int64_t number() const;
  void setNumber(std::int64_t number);

  // For its line on the screen. A secret is never shown.
  [[nodiscard]] std::string shown(Notation notation) const;

  // The characters of a variable that the line stands for, and which may be typed over; else empty.
  Bytes editablePart();
};

// Gives the argument the value of `word`, or says why it cannot have it. A variable that is to receive a
// value is created if need be.
void convert(Argument& argument, const Word& word, VariableList& variables, MessageList& messages);

}  // namespace kova::interp
