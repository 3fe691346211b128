#include "common/help_record.h"

#include <algorithm>

#include "platform/base/text.h"

namespace kova {
namespace {

constexpr Byte kLongRun = 0;
constexpr std::size_t kLongestShortRun = 31;

}  // namespace

Name<8> helpFileFor(Name<8> helpId) {
  if (!helpId.view().starts_with("QRN")) return kGeneralHelpFile;
  return std::ranges::all_of(helpId.view().substr(3, 4), isDigit) ? kMessageHelpFile : kSystemHelpFile;
}

HelpKey HelpKey::of(Name<8> helpId, unsigned page) {
  return {Name<8>(helpId.view().substr(0, 7)), Name<2>(decimalDigits(page, 2))};
}

std::string HelpRecord::expandedText() const {
  std::string page;
  for (std::size_t i = 0; i < pageText.size() && page.size() < kPageSize; ++i) {
    if (pageText[i] > kLongestShortRun) {
      page += static_cast<char>(pageText[i]);
      continue;
    }
    // A long run gives its length in the next byte.
    if (pageText[i] == kLongRun && ++i == pageText.size()) break;
    page.append(pageText[i], ' ');
  }
  page.resize(kPageSize, ' ');
  return page;
}

void HelpRecord::compress(std::string_view page) {
  std::string stored;
  while (!page.empty()) {
    const std::size_t blanks = std::min({page.find_first_not_of(' '), page.size(), kLongestShortRun});
    stored += blanks > 1 ? static_cast<char>(blanks) : page.front();
    page.remove_prefix(std::max<std::size_t>(blanks, 1));
  }
  copyPadded(pageText, asBytes(stored));
}

}  // namespace kova
