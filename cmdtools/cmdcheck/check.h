// The syntax check: makes a command of a line of text. It runs nothing and needs no monitor.
// Used by one task's thread.
#pragma once

#include "cmdtools/cmdcheck/argument.h"
#include "cmdtools/cmdcheck/verbs.h"
#include "common/command_block.h"

namespace kova::interp {

enum class Verdict : std::uint8_t { noVerb, unknownVerb, needsObject, refused, faulty, sound };

// A mark for each position that an option has taken. Only INQUIRE TERMINAL goes beyond the descriptor.
using ArgumentFlags = Name<40>;

struct ParsedCommand {
  Verdict verdict = Verdict::noVerb;
  const Verb* verb = nullptr;
  const TwoWordCommand* form = nullptr;
  Command number{};
  std::vector<Option> options;      // all that it takes
  std::vector<Argument> arguments;  // these point into the variables, and do not outlast a change to them
  ArgumentFlags flags = ArgumentFlags::blank();
  MessageList messages;

  [[nodiscard]] Descriptor descriptor() const { return Descriptor(flags); }

  // Null when that option is not given.
  [[nodiscard]] const Argument* find(std::string_view option) const;
  [[nodiscard]] bool has(std::string_view option) const { return find(option) != nullptr; }

  // The object that the verb has when none is named; null without one.
  [[nodiscard]] const TwoWordCommand* defaultForm() const;
};

// What becomes of a verb that stands all alone and has a default object.
enum class LoneVerb : std::uint8_t { offerObjects, takeDefault };

// The length of a file's key; 0 when it is not known.
using KeyLengths = std::function<std::size_t(Name<8> file)>;

// A sound command reaches no byte beyond the values that it is given.
ParsedCommand check(std::string_view line, VariableList& variables, LoneVerb lone = LoneVerb::offerObjects,
                    const KeyLengths& keyLengthOf = {});

// The line of which `command` was made, as it may be left on a screen.
std::string withoutPasswords(std::string_view line, const ParsedCommand& command);

}  // namespace kova::interp
