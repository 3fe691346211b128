// The operator's variables, which last as long as one conversation. Used by its task's thread only.
#pragma once

#include <array>
#include <vector>

#include "cmdtools/cmdcheck/messages.h"
#include "cmdtools/cmdcheck/values.h"

namespace kova::interp {

inline constexpr char kVariableMark = '&';

struct VariableEntry {
  static constexpr std::size_t kLongestName = 10;
  static constexpr std::size_t kLongestValue = 32767;

  // Blanks, or zero. The length counts only for characters.
  static VariableEntry fresh(std::string_view name, Type type, std::size_t length = 0);

  std::string name;  // with its mark; empty in a free entry
  Type type = Type::characters;
  std::vector<Byte> value;

  [[nodiscard]] bool isFree() const { return name.empty(); }

  // The length of characters, or the letter of a number's type.
  [[nodiscard]] std::string shownLength() const;
};

// The fields of one line of the list that the operator has touched. An empty one was erased.
struct VariableEdit {
  bool nameErased = false;
  std::optional<std::string> name;
  std::optional<std::string> length;
  std::optional<std::string> value;
  std::size_t valueWidth = 0;
  Notation notation = Notation::characters;
};

class VariableList {
 public:
  static constexpr std::size_t kEntries = 20;

  // With the five that every conversation starts with.
  explicit VariableList(Name<4> terminal);

  // An entry stays where it is for as long as the list lives.
  VariableEntry& operator[](std::size_t index) { return entries_.at(index); }

  // Null when there is none of that name, or no free entry.
  VariableEntry* find(std::string_view name);
  VariableEntry* add(VariableEntry variable);

  // Creates, changes or deletes the variable; after an error it is as it was.
  void edit(std::size_t index, const VariableEdit& edit, MessageList& messages);

 private:
  std::array<VariableEntry, kEntries> entries_;
};

// The mark, and one to nine characters that the scan takes for a word.
bool isVariableName(std::string_view name);

// Says what was wrong with a value typed for `name`; false when something was.
bool report(Overtyped outcome, std::string_view name, MessageList& messages);

}  // namespace kova::interp
