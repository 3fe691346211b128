// Turns what a terminal sends into the codes of a PC keyboard: scan code in the high byte, character in
// the low. It knows the sequences of xterm, tmux, rxvt and the Linux console whatever TERM says, since
// terminal descriptions disagree on keys with modifiers. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/code_page.h"

namespace kova::os {

struct DecodedKey {
  std::size_t length;  // of the bytes used; 0 when more must come first
  std::uint16_t code;  // 0 for bytes that are no key
};

// The first key of `input`, which is not empty. With `final`, no more bytes are to be waited for.
DecodedKey decodeKey(std::string_view input, bool final, const CodePage& codePage);

}  // namespace kova::os
