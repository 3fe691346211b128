// Command lines made at random: mostly of the right words, with values of every kind and some noise.
#pragma once

#include <random>
#include <string>

#include "cmdtools/cmdcheck/option_lists.h"

namespace kova::test {

// The seed alone decides the sequence, so a line that fails a test comes again at the same place
// in the next run.
class RandomLines {
 public:
  explicit RandomLines(unsigned seed) : random_(seed) {}

  std::string next() {
    constexpr std::size_t kLongestLine = 79;
    const interp::Verb& verb = oneOf(interp::InterpVerbTable());
    const auto objects = interp::objectsOf(verb);
    const interp::TwoWordCommand* const form = objects.empty() ? nullptr : &oneOf(objects);
    const std::vector<interp::Option> options = interp::optionsOf(verb, form);

    std::string line(verb.name);
    // The object's word comes first, then the other required options, then up to three drawn from
    // the whole list. A draw may repeat a word already there, which gives the check duplicates to
    // refuse.
    for (const interp::Option& option : options) {
      if (form != nullptr && option.name == form->object) line += word(option);
    }
    for (const interp::Option& option : options) {
      if (option.required && (form == nullptr || option.name != form->object)) line += word(option);
    }
    for (std::size_t count = below(4); count > 0; --count) line += word(oneOf(options));
    // About one line in six gets a stray mark somewhere before its last character, which can open
    // a quote or close a bracket too early.
    if (below(6) == 0) line.insert(below(line.size()), 1, oneOf(std::string_view("()'\"& =:")));
    // The cut can fall inside a value and leave its bracket open.
    return line.substr(0, kLongestLine);
  }

 private:
  // The limit must be above zero, as a remainder by zero is undefined.
  std::size_t below(std::size_t limit) { return random_() % limit; }

  template <class Range>
  const std::ranges::range_value_t<Range>& oneOf(const Range& range) {
    return range[below(std::size(range))];
  }

  std::string word(const interp::Option& option) {
    using interp::Kind;
    static constexpr const char* kNames[] = {"SAMPLE", "Q1", "UPPER", "T002", "CSCS", "XCALLS1", "&DATA"};
    static constexpr const char* kNumbers[] = {"0", "1", "2", "4", "64", "&LEN", "OPEN"};
    static constexpr const char* kAnything[] = {"",      "-1",    "65",   "32767", "99999999999", "'A B'",
                                                "&DATA", "&WJXC", "&LEN", "&NEW",  "0001"};
    const Kind kind = option.form.kind;
    const std::string name = " " + std::string(option.name);
    if (kind == Kind::none) return name;
    // Data options draw from the odd values every time, the other kinds one time in five.
    if (kind == Kind::data || below(5) == 0) return name + '(' + oneOf(kAnything) + ')';
    if (option.form.flow == interp::Flow::out) return name + "(&DATA)";
    return name + '(' + (kind == Kind::name ? oneOf(kNames) : oneOf(kNumbers)) + ')';
  }

  std::mt19937 random_;
};

}  // namespace kova::test
