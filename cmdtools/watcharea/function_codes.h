// The function codes that the diagnostic display shows for commands, found by the command's name as its first
// line writes it. Constant; any thread.
#pragma once

#include <span>
#include <string_view>

#include "platform/base/fields.h"

namespace kova::watch {

using CommandName = Name<19>;
using FunctionCode = Name<4>;  // four hexadecimal digits: the two bytes of EIBFN

// For a name that no row has, and at the start of a program, before any command.
inline constexpr FunctionCode kNoFunctionCode = "0000";

struct FunctionCodeRow {
  FunctionCode code;
  CommandName name;
};

std::span<const FunctionCodeRow> FunctionCodeTable();

// The first row with that name gives the code.
FunctionCode functionCodeOf(const CommandName& name);

// For a first line such as "EXEC KOVA IGNORE CONDITION   (CONTINUED)": the name is what follows the first ten
// characters, up to "(C" and at most as long as a name.
FunctionCode functionCodeOfLine(std::string_view line);

}  // namespace kova::watch
