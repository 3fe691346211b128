// The starting definitions of data/definitions, which docs/data.md describes.
// One thread; every mistake is a SourceError.
#pragma once

#include <string>
#include <vector>

#include "common/resdefs/record.h"
#include "data/compiler/source.h"

namespace kova::data {

struct Definition {
  Line line;
  ResDefRecord record;
};

std::vector<Definition> parseDefinitions(const Lines& lines);

}  // namespace kova::data
