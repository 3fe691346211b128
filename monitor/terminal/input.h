// What a terminal sends when an attention key is pressed. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/aid.h"
#include "platform/base/fields.h"
#include "terminal/stream/codes.h"

namespace kova::monitor {

struct Input {
  Aid aid = Aid::none;
  std::uint16_t cursor = 0;  // from 0
  std::string data;

  // From the AID, the cursor address and the data; a short read has only the first.
  static Input parse(ConstBytes stream);
};

struct InputField {
  stream::Position start;
  std::string_view text;
};

// The modified fields of a formatted screen; none when the screen was not formatted.
std::vector<InputField> fieldsOf(std::string_view data);

// Leaves the orders and their operands as they are.
void upperCaseText(std::string& data);

// The first word of the first field, or of an unformatted screen, cut to four characters.
Name<4> transactionCodeIn(std::string_view data);

}  // namespace kova::monitor
