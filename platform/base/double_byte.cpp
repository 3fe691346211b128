#include "platform/base/double_byte.h"

namespace kova::os {

std::span<const LeadByteRange> leadByteRanges(std::uint32_t codePage) {
  static constexpr LeadByteRange kJapanese[] = {{0x81, 0x9F}, {0xE0, 0xFC}};
  static constexpr LeadByteRange kKorean[] = {{0x81, 0xBF}};
  static constexpr LeadByteRange kChinese[] = {{0x81, 0xFC}};
  static constexpr LeadByteRange kExtended[] = {{0x81, 0xFE}};
  switch (codePage) {
    case 932:
    case 942:
    case 943: return kJapanese;
    case 934:
    case 944: return kKorean;
    case 936:
    case 938:
    case 946:
    case 948: return kChinese;
    case 949:
    case 950:
    case 1381: return kExtended;
    default: return {};
  }
}

}  // namespace kova::os
