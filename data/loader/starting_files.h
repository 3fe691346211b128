// Gives a new work directory the keyed files that the build made of data/. Any thread.
#pragma once

#include <string>

namespace kova::data {

// `dataDirectory` exists. Overwrites nothing; throws std::runtime_error with a text for the operator.
void installStartingFiles(const std::string& dataDirectory);

}  // namespace kova::data
