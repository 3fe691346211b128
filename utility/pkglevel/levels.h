// Raises a definition that an earlier release wrote to the current record level. Any thread.
#pragma once

#include "common/resdefs/record.h"

namespace kova::package {

// All that an import does to a definition: the adjustments of terminals and connections, then _CONVERT_DATA.
void raiseToCurrentLevel(ResDefRecord& record);

// Gives the fields that the record's level lacked their defaults, and stamps it. Adds 1 to one of the
// counters, unless the record is of no known kind.
extern "C" void _CONVERT_DATA(ResDefRecord* record, std::uint16_t* converted, std::uint16_t* connections,
                              std::uint16_t* skipped);

}  // namespace kova::package
