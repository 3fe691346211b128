// The display of the watched task's storage.
#include "cmdtools/cmdwatch/screens.h"
#include "cmdtools/cmdwatch/storage_areas.h"
#include "common/display/display.h"

namespace kova::watch {
namespace {

constexpr std::size_t kRowSize = 16;
constexpr std::size_t kWordSize = 4;

// What the screen showed. Other tasks may change shared storage meanwhile, and only the operator's changes count.
struct ShownPage {
  Le16 length;
  std::array<Byte, kStoragePageSize> bytes;
  Reserved<735> reserved;
};
// The item is 2 + 256 + 735 bytes, and `reserved` has to shrink by whatever is added in front of
// it.
static_assert(sizeof(ShownPage) == 993);

Name<8> pageQueue(const CmdTextCommarea& area) { return Name<8>(std::string(area.historyQueue.text()) + 'S'); }

// The page is always item 1 of its queue. The rewrite fails while there is no such item, and the
// write then creates it.
void keep(Stop& stop, ConstBytes page) {
  ShownPage shown{};
  shown.length = static_cast<std::uint16_t>(copyBytes(shown.bytes, page));
  if (stop.task.rewriteItem(pageQueue(stop.area), 1, shown, command::kAnyCondition) != Condition::normal) {
    stop.task.writeItem(pageQueue(stop.area), shown, command::kAnyCondition);
  }
}

// Characters and digits show the same bytes, and both are compared with `shown`. A word that was
// sent back unchanged therefore does not undo a change made in the characters. If both change the
// same byte, the digits win, because they are taken last.
Verdict takeRow(const maps::StorageScreen::RowsFields& row, ConstBytes shown, Bytes changed) {
  if (row.characters.typed()) {
    const auto typed = static_cast<std::size_t>(row.characters.length.value());
    overtypeStorageCharacters(row.characters.data.view().substr(0, typed), shown, changed);
  }
  std::size_t start = 0;
  for (const auto& word : row.words) {
    const Verdict verdict = word.typed() ? overtypeStorageDigits(word.text(), slice(shown, start, kWordSize),
                                                                 slice(changed, start, kWordSize))
                                         : Verdict::accepted;
    if (verdict != Verdict::accepted) return verdict;
    start += kWordSize;
  }
  return Verdict::accepted;
}

// Stores nothing unless every row is sound.
bool takeBytes(Stop& stop, const maps::StorageScreen& reply, Bytes storage) {
  ShownPage page{};
  stop.task.readItem(pageQueue(stop.area), 1, page, command::kAnyCondition);
  // If the read fills nothing in, the length stays 0 and no byte is stored. The limit to
  // storage.size() covers an area that now has fewer bytes than were shown.
  const ConstBytes shown = slice(ConstBytes(page.bytes), 0, std::min<std::size_t>(page.length, storage.size()));
  auto changed = page.bytes;

  std::size_t start = 0;
  for (const auto& row : reply.rows) {
    if (!stop.accepts(takeRow(row, slice(shown, start, kRowSize), slice(Bytes(changed), start)))) return false;
    start += kRowSize;
  }
  // Storage is written byte by byte only where the operator changed something. If the screen
  // showed 05 and another task has since stored 06, an untouched field leaves the 06 in place.
  for (std::size_t index = 0; index < shown.size(); ++index) {
    if (changed[index] != shown[index]) storage[index] = changed[index];
  }
  return true;
}

}  // namespace

void paint(Stop& stop, maps::StorageScreen& screen) {
  const StorageAreas areas(stop);
  const ConstBytes page = areas.page();
  const Far<> address = areas.current().origin.plus(areas.offset());
  screen.frame.title.set(areas.current().title);
  if (!page.empty()) screen.address.set(addressText(address));
  keep(stop, page);

  // Fields behind the end of the area have no text and become skip fields, so that nothing can be
  // typed where there is no byte.
  const auto show = [](auto& field, const std::string& text) {
    text.empty() ? field.setStyle(kUnusedField) : field.set(text);
  };
  std::size_t start = 0;
  for (auto& row : screen.rows) {
    const ConstBytes bytes = slice(page, start, kRowSize);
    if (!bytes.empty())
      row.place.set(hexDigits(areas.offset() + start, 4) + "  " + hexDigits(address.raw() + start, 8));
    for (std::size_t word = 0; word < std::size(row.words); ++word) {
      show(row.words[word], hexText(slice(bytes, word * kWordSize, kWordSize)));
    }
    show(row.characters, displayText(bytes));
    start += kRowSize;
  }
}

// The typed bytes belong to the page at the old position, so they are stored before goTo moves it.
// When they are refused, the address is not looked at and the display stays where it is.
void take(Stop& stop, const maps::StorageScreen& reply) {
  StorageAreas areas(stop);
  if (!takeBytes(stop, reply, areas.page()) || !reply.address.typed()) return;
  const auto address = parseAddress(reply.address.text());
  if (!address || !areas.goTo(*address)) stop.report(message::kBadAddress);
}

}  // namespace kova::watch
