/*
 * Turns the bytes that a terminal sends into an AID, a cursor and data, and cuts the data into
 * fields. Input::parse takes off the reply header, fieldsOf splits what follows at the buffer
 * addresses, and transactionCodeIn builds on that split. The field texts are views, so the data
 * has to outlive them.
 */
#include "monitor/terminal/input.h"

#include <algorithm>

#include "platform/base/text.h"

namespace kova::monitor {
namespace {

constexpr char kSetBufferAddress = stream::order::kSetBufferAddress;
constexpr char kSetAttribute = stream::order::kSetAttribute;

// Both orders that a reply can hold have two bytes of operands.
constexpr std::size_t kOrderSize = 3;

}  // namespace

Input Input::parse(ConstBytes stream) {
  Input input;
  if (!stream.empty()) input.aid = Aid{static_cast<char>(stream[0])};
  if (stream.size() >= stream::kReplyHeaderSize) {
    input.cursor = static_cast<std::uint16_t>(stream::decodeAddress(stream[1], stream[2]) - 1);
    input.data = asText(stream.subspan(stream::kReplyHeaderSize));
  }
  return input;
}

std::vector<InputField> fieldsOf(std::string_view data) {
  std::vector<InputField> fields;
  while (data.size() >= kOrderSize && data[0] == kSetBufferAddress) {
    const stream::Position start = stream::decodeAddress(asBytes(data)[1], asBytes(data)[2]);
    data.remove_prefix(kOrderSize);
    std::string_view text = upTo(data, kSetBufferAddress);
    data.remove_prefix(text.size());
    // A field cut off within this order has fewer than three bytes left, and remove_prefix must
    // not go past the end.
    if (text.starts_with(kSetAttribute)) text.remove_prefix(std::min(kOrderSize, text.size()));
    fields.push_back({start, text});
  }
  return fields;
}

void upperCaseText(std::string& data) {
  for (std::size_t i = 0; i < data.size();) {
    const bool isOrder = data[i] == kSetBufferAddress || data[i] == kSetAttribute;
    data[i] = upperCase(data[i]);
    i += isOrder ? kOrderSize : 1;
  }
}

Name<4> transactionCodeIn(std::string_view data) {
  const std::vector<InputField> fields = fieldsOf(data);
  const std::string_view text = trimmed(fields.empty() ? data : fields.front().text);
  // Compared as a Byte, so that letters above 0x7F do not count as negative and end the word.
  return Name<4>({text.begin(), std::ranges::find_if(text, [](char c) { return static_cast<Byte>(c) <= ' '; })});
}

}  // namespace kova::monitor
