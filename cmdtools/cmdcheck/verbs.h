// The verbs that the interpreter knows, and the object words that some of them need. Constant; any thread.
#pragma once

#include <span>
#include <string_view>

#include "cmdtools/cmdcheck/option.h"
#include "common/command_code.h"

namespace kova::interp {

// Decides how a command is run, if at all.
enum class VerbClass : std::uint8_t {
  unsupported,
  refused,  // it would disturb the interpreter's own storage or labels
  ordinary,
  programControl,
  handle,
  ignore,
  link,
  address,
  assign,
  dump,
  formatTime,
  inquireOrSet,
};

// Number and options are left out where an object word decides them. Commands with tables of their own
// (option_lists.h) have no options here.
struct Verb {
  std::string_view name;
  VerbClass verbClass;
  Command number{};
  std::span<const Option> options{};
};

struct TwoWordCommand {
  std::string_view verb;
  std::string_view object;  // empty for the verb alone
  Command number;
  std::span<const Option> options;
  bool isDefault = false;
};

// Both in order of name.
std::span<const Verb> InterpVerbTable();
std::span<const TwoWordCommand> objectsOf(const Verb& verb);

}  // namespace kova::interp
