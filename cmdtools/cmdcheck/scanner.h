// Splits a command line into its words and their values. Any thread.
#pragma once

#include <functional>

#include "cmdtools/cmdcheck/variables.h"

namespace kova::interp {

// Of a word, and of a value that is typed as text.
inline constexpr std::size_t kLongestToken = 64;

struct Word {
  std::string name;                  // in capitals, unless it is that of a variable
  std::optional<std::string> value;  // without its quotes; a doubled one counts once
  bool quoted = false;

  [[nodiscard]] bool namesVariable() const { return value && !quoted && value->starts_with(kVariableMark); }
};

// The verb and what follows it. Before the verb, EXEC and KOVA are passed over and a variable stands for its text.
std::vector<Word> scan(std::string_view line, VariableList& variables, MessageList& messages);

// The line without the text in the parentheses of the words that are picked by name. Names of variables stay.
std::string withoutValues(std::string_view line, const std::function<bool(std::string_view)>& isPicked);

}  // namespace kova::interp
