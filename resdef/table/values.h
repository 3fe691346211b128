// The texts that an operator types into fields: the rules that they follow, and their way from and to
// the numbers and codes that records hold. Any thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "common/message_request.h"
#include "resdef/command/operands.h"

namespace kova::table {

// The text of one field, padded with blanks, wherever the program keeps it. Its address tells the field.
using Value = command::Out;

// Faults that the screens of several tables have in common.
inline constexpr MessageId kEmbeddedBlank = "QRN4694E";
inline constexpr MessageId kLeftBlank = "QRN4723E";
inline constexpr MessageId kBadProgramName = "QRN4866E";
inline constexpr MessageId kBadPriority = "QRN4876E";

inline constexpr unsigned kHighestPriority = 255;

// Without the blanks, underscores and zero bytes at the end.
std::string_view significant(std::string_view text);

inline bool isEmpty(command::In value) { return significant(asText(value)).empty(); }

// A blank or an underscore before the last significant character.
bool hasEmbeddedBlank(command::In value);

// Nothing but A-Z, 0-9, '@', '#', '$' and the characters of `also`; an empty value passes.
bool isName(command::In value, std::string_view also = {});

// The same in either case, and not empty.
bool isNameInAnyCase(command::In value);

// Digits with nothing but fillers around them. An empty value is 0.
std::optional<unsigned> numberIn(command::In value);

// The number, if there is one and it lies in the range.
std::optional<unsigned> numberIn(command::In value, unsigned least, unsigned most);

// For a value that has passed its checks, or that does not matter: 0 unless it is a number.
inline std::uint16_t valueOf(command::In value) { return static_cast<std::uint16_t>(numberIn(value).value_or(0)); }

// The low digits of `number`, with leading zeros.
void putNumber(Value value, unsigned number);

// A stored text, with blanks for its zero bytes.
void putText(Value value, command::In stored);

// The letters that a screen shows for the codes of one field. Of two equal letters or codes the first counts.
template <class Code>
class Choice {
 public:
  struct Option {
    char letter;
    Code code;
  };

  Choice(std::initializer_list<Option> options) : options_(options) {}

  [[nodiscard]] char letterOf(Code code, char otherwise = ' ') const {
    const auto found = std::ranges::find(options_, code, &Option::code);
    return found == options_.end() ? otherwise : found->letter;
  }

  [[nodiscard]] std::optional<Code> codeOf(char letter) const {
    const auto found = std::ranges::find(options_, letter, &Option::letter);
    return found == options_.end() ? std::nullopt : std::optional(found->code);
  }

  [[nodiscard]] bool has(char letter) const { return codeOf(letter).has_value(); }

 private:
  std::vector<Option> options_;
};

}  // namespace kova::table
