#include "platform/console/code_page.h"

#include <iconv.h>

#include <string>

namespace kova::os {
namespace {

constexpr unsigned kUsualCodePage = 850;
constexpr Byte kUpArrow = 0x18;

constexpr bool isControl(char32_t glyph) { return glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0); }

bool isOpen(iconv_t converter) { return reinterpret_cast<std::intptr_t>(converter) != -1; }

iconv_t converterFrom(unsigned number) { return iconv_open("WCHAR_T", ("CP" + std::to_string(number)).c_str()); }

char32_t converted(iconv_t converter, char code) {
  wchar_t glyph = L'?';
  char* from = &code;
  char* to = reinterpret_cast<char*>(&glyph);
  std::size_t fromSize = sizeof code;
  std::size_t toSize = sizeof glyph;
  if (isOpen(converter)) iconv(converter, &from, &fromSize, &to, &toSize);
  return static_cast<char32_t>(glyph);
}

}  // namespace

CodePage::CodePage(unsigned number) {
  iconv_t converter = converterFrom(number);
  if (!isOpen(converter)) converter = converterFrom(kUsualCodePage);
  for (char32_t code = 0; code < glyphs_.size(); ++code) {
    const char32_t glyph = code < 0x80 ? code : converted(converter, static_cast<char>(code));
    glyphs_[code] = isControl(glyph) ? U' ' : glyph;
  }
  glyphs_[kUpArrow] = U'\u2191';
  if (isOpen(converter)) iconv_close(converter);
}

std::optional<Byte> CodePage::codeOf(char32_t glyph) const {
  const auto* found = std::find(glyphs_.begin() + ' ', glyphs_.end(), glyph);
  return found == glyphs_.end() ? std::nullopt : std::optional(static_cast<Byte>(found - glyphs_.begin()));
}

}  // namespace kova::os
