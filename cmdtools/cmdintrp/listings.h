// What the interpreter's screens list, as plain lines. Used on the task's own thread.
#pragma once

#include <string>
#include <vector>

#include "cmdtools/cmdcheck/check.h"

namespace kova::interp {

using Lines = std::vector<std::string>;

Lines verbLines();

// Page 1 or 2 of the interface block.
Lines blockLines(const WJXEIBLK& block, unsigned page, Notation notation);

struct OptionLine {
  std::string_view name;
  Argument* argument = nullptr;  // null when the option is not given
  bool highlighted = false;
};

// The options that are given, then the others; or the object words, while the command lacks one.
std::vector<OptionLine> optionLines(ParsedCommand& command);

// "EXEC KOVA" and the command's name.
std::string echoLine(const ParsedCommand& command);

}  // namespace kova::interp
