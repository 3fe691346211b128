#include "platform/base/code_page.h"

#include <iconv.h>

#include "platform/base/double_byte.h"

namespace kova::os {
namespace {

constexpr char kUsualCodePage[] = "CP850";
constexpr char kGlyphs[] = "WCHAR_T";
constexpr Byte kUpArrow = 0x18;

constexpr bool isControl(char32_t glyph) { return glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0); }

class Converter {
 public:
  Converter(const std::string& from, const std::string& to) : handle_(iconv_open(to.c_str(), from.c_str())) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (isOpen()) iconv_close(handle_);
  }

  [[nodiscard]] bool isOpen() const { return reinterpret_cast<std::intptr_t>(handle_) != -1; }

  // Nothing unless all of `from` makes exactly one To.
  template <class To, class From>
  [[nodiscard]] std::optional<To> convert(From from) const {
    To to{};
    char* input = reinterpret_cast<char*>(&from);
    char* output = reinterpret_cast<char*>(&to);
    std::size_t inputLeft = sizeof from;
    std::size_t outputLeft = sizeof to;
    if (isOpen()) iconv(handle_, &input, &inputLeft, &output, &outputLeft);
    return inputLeft == 0 && outputLeft == 0 ? std::optional(to) : std::nullopt;
  }

 private:
  iconv_t handle_;
};

}  // namespace

CodePage::CodePage(unsigned number) : number_(number), name_("CP" + std::to_string(number)) {
  if (!Converter(name_, kGlyphs).isOpen()) name_ = kUsualCodePage;
  const Converter converter(name_, kGlyphs);
  for (char32_t code = 0; code < glyphs_.size(); ++code) {
    const char32_t glyph = code < 0x80 ? code : converter.convert<char32_t>(static_cast<Byte>(code)).value_or(U'?');
    glyphs_[code] = isControl(glyph) ? U' ' : glyph;
  }
  glyphs_[kUpArrow] = U'\u2191';
}

bool CodePage::isLeadByte(Byte code) const {
  return std::ranges::any_of(leadByteRanges(number_),
                             [code](LeadByteRange range) { return code >= range.first && code <= range.last; });
}

char32_t CodePage::glyphOf(Byte lead, Byte second) const {
  return Converter(name_, kGlyphs).convert<char32_t>(std::array{lead, second}).value_or(U'?');
}

std::optional<std::array<Byte, 2>> CodePage::pairOf(char32_t glyph) const {
  return Converter(kGlyphs, name_).convert<std::array<Byte, 2>>(glyph);
}

std::optional<Byte> CodePage::codeOf(char32_t glyph) const {
  const auto* found = std::find(&glyphs_[' '], glyphs_.end(), glyph);
  return found == glyphs_.end() ? std::nullopt : std::optional(static_cast<Byte>(found - glyphs_.begin()));
}

}  // namespace kova::os
