// The list of the variables and the whole value of one: fills their maps and takes back what was typed.
// Used on the task's own thread.
#pragma once

#include "cmdtools/cmdcheck/variables.h"
#include "maps/cmdintrp.h"

namespace kova::interp {

void showVariables(maps::VariableScreen& map, VariableList& variables, Notation notation);

// False when nothing was typed.
bool takeVariables(const maps::VariableScreen& map, VariableList& variables, Notation notation, MessageList& messages);

// The variable whose line is on that row of the list; null when there is none.
VariableEntry* variableOnRow(VariableList& variables, unsigned row);

// One variable, a page at a time.
class ValueView {
 public:
  explicit ValueView(VariableEntry& variable) : variable_(variable) {}

  [[nodiscard]] std::string title() const;
  void show(maps::ValueScreen& map, Notation notation);

  // False when nothing was typed.
  bool take(const maps::ValueScreen& map, Notation notation, MessageList& messages);

  void back(Notation notation);
  void forward(Notation notation);

 private:
  [[nodiscard]] Bytes line(Bytes value, std::size_t index, Notation notation) const;

  VariableEntry& variable_;
  std::size_t top_ = 0;  // the offset of the first byte on the screen
};

}  // namespace kova::interp
