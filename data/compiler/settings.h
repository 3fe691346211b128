// The "word=value" settings of one starting definition, and how each kind of value is stored. One thread.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/resdefs/terminal_definitions.h"
#include "data/compiler/source.h"
#include "platform/base/text.h"

namespace kova::data {

template <class Value>
using Choices = std::initializer_list<std::pair<std::string_view, Value>>;

template <class Value>
Value chosen(const Line& line, std::string_view word, Choices<Value> choices) {
  std::string offered;
  for (const auto& [name, value] : choices) {
    if (name == word) return value;
    offered.append(" ").append(name);
  }
  line.fail("'" + std::string(word) + "' is not one of:" + offered);
}

class Settings {
 public:
  struct Setting {
    Line line;
    std::string word;
    std::string value;
  };

  void add(const Line& line, const std::string& assignment);

  // Removes the first setting of that word.
  std::optional<Setting> take(std::string_view word);

  // Fails on the first setting that nobody has taken.
  void requireAllTaken() const;

  // Each of these takes one setting, and falls back on `otherwise` when it is absent.
  template <std::size_t N>
  void text(std::string_view word, Name<N>& field, Name<N> otherwise = Name<N>::blank()) {
    const std::optional<Setting> setting = take(word);
    if (setting) setting->line.requireFit(word, setting->value, N);
    field = setting ? Name<N>(setting->value) : otherwise;
  }

  template <class T>
  void number(std::string_view word, Le<T>& field, unsigned least, unsigned most, unsigned otherwise) {
    const std::optional<Setting> setting = take(word);
    field = static_cast<T>(setting ? setting->line.numberIn(setting->value, least, most) : otherwise);
  }

  // Falls back on `otherwise`, or else on the first of the choices.
  template <class Value>
  void choice(std::string_view word, Value& field, Choices<Value> choices,
              std::type_identity_t<std::optional<Value>> otherwise = {}) {
    const std::optional<Setting> setting = take(word);
    field = setting ? chosen(setting->line, setting->value, choices) : otherwise.value_or(choices.begin()->second);
  }

  // A number kept as all N digits, with leading zeros; zero bytes when it is absent.
  template <std::size_t N>
  void digits(std::string_view word, Name<N>& field, unsigned most) {
    const std::optional<Setting> setting = take(word);
    field = setting ? Name<N>(decimalDigits(setting->line.numberIn(setting->value, 0, most), N)) : Name<N>{};
  }

  bool yes(std::string_view word, bool otherwise);

  void flag(std::string_view word, resdefs::YesNo& field, bool otherwise) {
    field = yes(word, otherwise) ? resdefs::YesNo::yes : resdefs::YesNo::no;
  }

 private:
  std::vector<Setting> settings_;
  std::string known_;  // the words that were asked for
};

}  // namespace kova::data
