// The characters that the bytes of a PC code page stand for. Any thread.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/base/bytes.h"

namespace kova::os {

class CodePage {
 public:
  // One that the C library does not know is taken for 850.
  explicit CodePage(unsigned number);

  // Never a control character: a byte that has no glyph gives a blank.
  [[nodiscard]] char32_t glyphOf(Byte code) const { return glyphs_[code]; }
  [[nodiscard]] std::optional<Byte> codeOf(char32_t glyph) const;

  // The same for the characters of two bytes that some code pages have. A pair that is none gives a question mark.
  [[nodiscard]] bool isLeadByte(Byte code) const;
  [[nodiscard]] char32_t glyphOf(Byte lead, Byte second) const;
  [[nodiscard]] std::optional<std::array<Byte, 2>> pairOf(char32_t glyph) const;

 private:
  unsigned number_;
  std::string name_;  // in the C library
  std::array<char32_t, 256> glyphs_{};
};

}  // namespace kova::os
