#include "utility/pkgbase/groups.h"

namespace kova::package {
namespace {

Group withOpenPositions(Group pattern, char value) {
  const auto isOpen = [](char c) { return c == '?' || c == '*' || c == ' ' || c == '\0'; };
  std::ranges::replace_if(pattern.chars, isOpen, value);
  return pattern;
}

}  // namespace

bool matches(Group pattern, Group group) {
  for (std::size_t i = 0; i < pattern.size() && pattern[i] != '*'; ++i) {
    if (pattern[i] != '?' && pattern[i] != group[i]) return false;
  }
  return true;
}

PackageKey lowestKeyOf(Group pattern) { return firstKeyOf(withOpenPositions(pattern, '\0')); }
Group highestGroupOf(Group pattern) { return withOpenPositions(pattern, '\xFF'); }
PackageKey firstKeyOf(Group group) { return {{group}}; }

}  // namespace kova::package
