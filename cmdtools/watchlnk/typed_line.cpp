#include "cmdtools/watchlnk/typed_line.h"

#include "platform/base/text.h"

namespace kova::watch {
namespace {

std::string_view from(std::string_view text, std::size_t position) {
  return text.substr(std::min(position, text.size()));
}

std::optional<bool> switchWord(std::string_view word) {
  if (word != "ON" && word != "OFF") return std::nullopt;
  return word == "ON";
}

}  // namespace

std::optional<SwitchRequest> parseTypedLine(std::string_view line) {
  line = from(line, line.find('C'));
  const std::string_view operands = trimmed(from(line, line.find_first_of(" ,")));
  if (const auto on = switchWord(operands)) return SwitchRequest{*on};

  const std::size_t comma = operands.find(',');
  const std::string_view terminal = trimmed(operands.substr(0, comma));
  const auto on = comma == operands.npos ? true : switchWord(trimmed(operands.substr(comma + 1)));
  if (!on || terminal.size() > Name<4>::size()) return std::nullopt;
  return SwitchRequest{*on, terminal.empty() ? std::nullopt : std::optional(Name<4>(terminal))};
}

}  // namespace kova::watch
