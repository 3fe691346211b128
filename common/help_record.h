// One page of the help files, and which of the three files holds an item. Any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/fields.h"

namespace kova {

inline constexpr Name<8> kGeneralHelpFile = "QRNHLFT1";
inline constexpr Name<8> kMessageHelpFile = "QRNHLFT2";  // QRN and four digits
inline constexpr Name<8> kSystemHelpFile = "QRNHLFT3";   // any other id that begins with QRN

Name<8> helpFileFor(Name<8> helpId);

struct HelpKey {
  Name<8> helpId;  // its eighth character is always a blank
  Name<2> pageNo;

  // Pages count from 1.
  static HelpKey of(Name<8> helpId, unsigned page);
};

struct HelpRecord {
  static constexpr std::size_t kLines = 22;
  static constexpr std::size_t kLineLength = 79;
  static constexpr std::size_t kPageSize = kLines * kLineLength;

  HelpKey key;
  Reserved<68> reserved;
  Le16 pageCount;
  std::array<Byte, kPageSize> pageText;  // 1 to 31 stand for that many blanks, 0 for as many as the next byte says

  // Exactly kPageSize characters, line after line.
  [[nodiscard]] std::string expandedText() const;
  void compress(std::string_view page);
};

static_assert(sizeof(HelpKey) == 10 && sizeof(HelpRecord) == 1818 && offsetof(HelpRecord, pageCount) == 78);

}  // namespace kova
