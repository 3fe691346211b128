/*
 * Keeps a conversation's variables in a fixed table and applies to one line of it what the
 * operator has typed. An entry with an empty name is free, so searching for the empty name finds
 * room for a new variable. An edit works on a copy in the order name, shape, value, and stops at
 * the first error with one message. Only a copy that has passed every step replaces the entry.
 */
#include "cmdtools/cmdcheck/variables.h"

#include <tuple>

#include "platform/base/text.h"

namespace kova::interp {
namespace {

// Stands in a message for the name of a line that has none.
constexpr std::string_view kNoName = "A-Err ";

// The text goes over the front of a blank value, so it must not be longer than `length`.
VariableEntry withText(std::string_view name, std::size_t length, std::string_view text) {
  VariableEntry variable = VariableEntry::fresh(name, Type::characters, length);
  copyBytes(variable.value, asBytes(text));
  return variable;
}

// A blank name comes out as the mark alone, which edit reports as missing.
std::string withMark(std::string_view typed) {
  typed = trimmed(typed);
  return (typed.starts_with(kVariableMark) ? "" : "&") + std::string(typed);
}

// A type's letter, or a length. The variable starts afresh when that changes it.
bool reshape(VariableEntry& variable, std::string_view typed) {
  typed = trimmed(typed);
  // Stays without a value when the input is neither a number nor a single letter, and is then
  // refused below.
  VariableEntry wanted;
  if (const auto length = parseNumber(typed)) {
    if (*length < 1 || static_cast<std::size_t>(*length) > VariableEntry::kLongestValue) return false;
    wanted = VariableEntry::fresh(variable.name, Type::characters, static_cast<std::size_t>(*length));
  } else if (typed.size() == 1) {
    // 'h' and 'H' both give a halfword. A letter that is no type gets size 0 and so an empty
    // value.
    wanted = VariableEntry::fresh(variable.name, Type{upperCase(typed.front())});
  }
  if (wanted.value.empty()) return false;
  // Typing the same shape again, such as 00030+ over 30 characters, keeps the value.
  if (wanted.type != variable.type || wanted.value.size() != variable.value.size()) variable = std::move(wanted);
  return true;
}

}  // namespace

VariableEntry VariableEntry::fresh(std::string_view name, Type type, std::size_t length) {
  VariableEntry variable{std::string(name), type,
                         std::vector<Byte>(type == Type::characters ? length : sizeOf(type), ' ')};
  // Fails for characters, which keep their blanks. Zero fits each of the number types.
  std::ignore = storeNumber(type, 0, variable.value);
  return variable;
}

// reshape accepts this text again: "00030+" reads as 30, and "H" as the halfword type.
std::string VariableEntry::shownLength() const {
  return type == Type::characters ? signedDigits(std::ssize(value), 5) : std::string(1, static_cast<char>(type));
}

VariableList::VariableList(Name<4> terminal) {
  // Also the starting value of &LEN, which thus gives the length of &WJXC.
  constexpr std::size_t kSampleLength = 30;
  const std::string queue = "QUEUE(CECI" + std::string(terminal.text()) + ")";
  add(withText("&WJXC", kSampleLength, "EXEC KOVA ASSIGN SYSID(&DATA)"));
  add(withText("&WJXW", 40, "WRITEQ TS " + queue + " FROM(&WJXC)"));
  add(withText("&WJXR", 40, "READQ TS " + queue + " INTO(&WJXC)"));
  std::ignore = storeNumber(Type::halfword, kSampleLength, add(VariableEntry::fresh("&LEN", Type::halfword))->value);
  add(withText("&DATA", 100, ""));
}

VariableEntry* VariableList::find(std::string_view name) {
  const auto found = std::ranges::find(entries_, name, &VariableEntry::name);
  return found == entries_.end() ? nullptr : &*found;
}

// Does not look for a variable of the same name; edit does that check itself. When the table is
// full the variable is dropped and the result is null.
VariableEntry* VariableList::add(VariableEntry variable) {
  VariableEntry* const free = find("");
  if (free != nullptr) *free = std::move(variable);
  return free;
}

void VariableList::edit(std::size_t index, const VariableEdit& edit, MessageList& messages) {
  VariableEntry& entry = entries_.at(index);
  // An erased name frees the line, whatever else was typed on it.
  if (edit.nameErased) {
    entry = {};
    return;
  }
  VariableEntry edited = entry;
  if (edit.name) edited.name = withMark(*edit.name);
  if (edited.name.size() <= 1) return messages.add(msg::kNameMissing, entry.isFree() ? kNoName : entry.name);
  if (!isVariableName(edited.name)) return messages.add(msg::kUnusableInput, edited.name);
  // An unchanged name would find its own entry, so only a new one is looked up.
  if (edited.name != entry.name && find(edited.name) != nullptr) return messages.add(msg::kNameInUse, edited.name);
  // A new variable must be given a length or type: with none typed, reshape gets an empty text and
  // refuses it.
  if ((edit.length || entry.isFree()) && !reshape(edited, edit.length.value_or(""))) {
    return messages.add(msg::kInvalidLength, edited.name);
  }
  if (edit.value) {
    // Taken after reshape, which may replace the value's storage. Bytes beyond the width of the
    // field keep their contents.
    const Bytes shown = partShown(edited.value, edit.valueWidth, edit.notation);
    if (!report(overtype(edited.type, shown, *edit.value, edit.notation), edited.name, messages)) return;
  }
  entry = std::move(edited);
}

bool isVariableName(std::string_view name) {
  return name.starts_with(kVariableMark) && name.size() > 1 && name.size() <= VariableEntry::kLongestName &&
         name.find_first_of(" ()") == name.npos;
}

bool report(Overtyped outcome, std::string_view name, MessageList& messages) {
  if (outcome == Overtyped::stored) return true;
  messages.add(outcome == Overtyped::invalid ? msg::kInvalidValue : msg::kValueTooLarge, name);
  return false;
}

}  // namespace kova::interp
