// The characters that the bytes of a PC code page stand for. Any thread.
#pragma once

#include <array>
#include <optional>

#include "platform/base/bytes.h"

namespace kova::os {

class CodePage {
 public:
  // One that the C library does not know is taken for 850.
  explicit CodePage(unsigned number);

  // Never a control character: a byte that has no glyph gives a blank.
  [[nodiscard]] char32_t glyphOf(Byte code) const { return glyphs_[code]; }
  [[nodiscard]] std::optional<Byte> codeOf(char32_t glyph) const;

 private:
  std::array<char32_t, 256> glyphs_{};
};

}  // namespace kova::os
