#include "resdef/table/values.h"

#include "platform/base/text.h"

namespace kova::table {
namespace {

constexpr std::string_view kFillers(" _\0", 3);

}  // namespace

std::string_view significant(std::string_view text) { return text.substr(0, text.find_last_not_of(kFillers) + 1); }

bool hasEmbeddedBlank(command::In value) {
  return significant(asText(value)).find_first_of(kFillers) != std::string_view::npos;
}

bool isName(command::In value, std::string_view also) {
  return std::ranges::all_of(significant(asText(value)), [also](char c) {
    return (c >= 'A' && c <= 'Z') || isDigit(c) || c == '@' || c == '#' || c == '$' || also.find(c) != also.npos;
  });
}

bool isNameInAnyCase(command::In value) { return !isEmpty(value) && isName(upperCased(asText(value))); }

std::optional<unsigned> numberIn(command::In value) {
  const std::string_view text = significant(asText(value));
  if (text.empty()) return 0;
  const auto number = parseUnsigned(text.substr(text.find_first_not_of(kFillers)));
  return number ? std::optional(static_cast<unsigned>(*number)) : std::nullopt;
}

std::optional<unsigned> numberIn(command::In value, unsigned least, unsigned most) {
  const auto number = numberIn(value);
  return number && *number >= least && *number <= most ? number : std::nullopt;
}

void putNumber(Value value, unsigned number) { copyBytes(value, asBytes(decimalDigits(number, value.size()))); }

void putText(Value value, command::In stored) {
  copyPadded(value, stored);
  std::ranges::replace(value, Byte{0}, Byte{' '});
}

}  // namespace kova::table
