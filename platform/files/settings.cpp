/*
 * Reads kova.toml into a flat list of dotted keys and text values, which the lookups then search.
 * The tree is walked depth first, so the keys of one table stand side by side, and namesIn relies
 * on that.
 */
#include "platform/files/settings.h"

#include <unistd.h>

#include <algorithm>

#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "platform/base/text.h"
#include "platform/files/paths.h"

namespace kova::os {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// In [net], ports = [7, true] becomes net.ports.0 = "7" and net.ports.1 = "true". Floating-point
// numbers and dates get no entry.
void flatten(const toml::node& node, const std::string& key, Values& values) {
  const std::string prefix = key.empty() ? key : key + '.';
  if (const auto* table = node.as_table()) {
    for (const auto& [name, member] : *table) flatten(member, prefix + std::string(name.str()), values);
  } else if (const auto* array = node.as_array()) {
    for (std::size_t i = 0; i < array->size(); ++i) flatten((*array)[i], prefix + std::to_string(i), values);
  } else if (const auto* text = node.as_string()) {
    values.emplace_back(key, text->get());
  } else if (const auto* number = node.as_integer()) {
    values.emplace_back(key, std::to_string(number->get()));
  } else if (const auto* truth = node.as_boolean()) {
    values.emplace_back(key, truth->get() ? "true" : "false");
  }
}

}  // namespace

Settings Settings::load() {
  Settings settings;
  const std::string path = workDirectory() + "/kova.toml";
  if (::access(path.c_str(), F_OK) != 0) return settings;
  try {
    // parse_file throws before flatten has added anything, so a faulty file leaves no half-read
    // settings.
    flatten(toml::parse_file(path), "", settings.values_);
  } catch (const toml::parse_error& error) {
    settings.problem_ =
        path + ", line " + std::to_string(error.source().begin.line) + ": " + std::string(error.description());
  }
  return settings;
}

// Of keys that differ only in case, the first in the list wins.
std::optional<std::string> Settings::text(std::string_view key) const {
  const auto found =
      std::ranges::find(values_, upperCased(key), [](const auto& value) { return upperCased(value.first); });
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::uint64_t> Settings::number(std::string_view key) const {
  return parseUnsigned(text(key).value_or(""));
}

std::optional<std::string> Settings::path(std::string_view key) const {
  auto name = text(key);
  // A missing key stays without a value, and an absolute path is given as it is.
  if (!name || name->starts_with('/')) return name;
  return workDirectory() + '/' + *name;
}

std::vector<std::string> Settings::namesIn(std::string_view table) const {
  const std::string prefix = upperCased(table) + '.';
  std::vector<std::string> names;
  for (const auto& [key, value] : values_) {
    if (!upperCased(key).starts_with(prefix)) continue;
    const std::string_view name = upTo(std::string_view(key).substr(prefix.size()), '.');
    // A subtable has a key for each member, so its name can turn up several times in a row: a.b.x
    // and a.b.y give "b" once.
    if (names.empty() || names.back() != name) names.emplace_back(name);
  }
  return names;
}

}  // namespace kova::os
