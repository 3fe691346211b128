// What the build checks in data/ against the code: that every message id that the code names has a text, every
// screen and transaction a help page, and every message that a one-line field shows room there. One thread.
#pragma once

#include <span>
#include <string>

#include "data/compiler/source.h"

namespace kova::data {

// One line for each thing that is missing or too long, and what to do about it; empty when nothing is.
std::string whatIsMissing(const fs::path& sources, std::span<const std::string> codeFolders);

}  // namespace kova::data
