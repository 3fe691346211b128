/*
 * Keeps the settings of a definition until they are taken by word, so that requireAllTaken, called
 * after the last take, finds those left over.
 */
#include "data/compiler/settings.h"

#include <algorithm>

namespace kova::data {

void Settings::add(const Line& line, const std::string& assignment) {
  // The first sign splits the text, so "a=b=c" gives the value "b=c".
  const std::size_t sign = assignment.find('=');
  if (sign == std::string::npos) line.fail("'" + assignment + "' is not of the form word=value");
  settings_.push_back({line, assignment.substr(0, sign), assignment.substr(sign + 1)});
}

std::optional<Settings::Setting> Settings::take(std::string_view word) {
  if (!known_.ends_with(" " + std::string(word))) known_.append(" ").append(word);
  const auto found = std::ranges::find(settings_, word, &Setting::word);
  if (found == settings_.end()) return std::nullopt;
  // Moved out first, because erase invalidates the iterator.
  Setting setting = std::move(*found);
  settings_.erase(found);
  return setting;
}

void Settings::requireAllTaken() const {
  if (settings_.empty()) return;
  // take removes one setting at a time, so a duplicate is left over just like an unknown word.
  settings_.front().line.fail("'" + settings_.front().word + "' is given twice, or is not one of:" + known_);
}

bool Settings::yes(std::string_view word, bool otherwise) {
  const std::optional<Setting> setting = take(word);
  return setting ? chosen<bool>(setting->line, setting->value, {{"yes", true}, {"no", false}}) : otherwise;
}

}  // namespace kova::data
