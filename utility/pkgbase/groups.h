// Choosing groups by a pattern, in which "?" is any character and "*" any rest. Any thread.
#pragma once

#include "common/package/record.h"

namespace kova::package {

bool matches(Group pattern, Group group);

// All records of the matching groups lie between this key and that group.
PackageKey lowestKeyOf(Group pattern);
Group highestGroupOf(Group pattern);

// No record of the group has a lower key.
PackageKey firstKeyOf(Group group);

}  // namespace kova::package
