// A machine and work directory of the fuzzer's own, made as the program starts and removed when it ends, and
// filled at the first call. `definitions` are written as in data/definitions, and `settings` begin kova.toml.
// Gives the directory. Any failure ends the process.
#pragma once

#include <string>
#include <string_view>

namespace kova::fuzz {

const std::string& scratchSystem(std::string_view definitions = "", std::string_view settings = "");

}  // namespace kova::fuzz
