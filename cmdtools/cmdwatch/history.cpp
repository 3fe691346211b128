#include "cmdtools/cmdwatch/history.h"

namespace kova::watch {
namespace {

using command::kAnyCondition;
using StoredPage = Name<2200>;

// A display of fewer than three pages leaves a gap before the next one's items, which appending has to fill.
void store(Stop& stop, unsigned item, const Screen& screen) {
  StoredPage page;
  std::visit([&](const auto& map) { copyPadded(bytesOf(page), bytesOf(map)); }, screen);
  const Name<8> queue = stop.area.historyQueue;
  const auto number = static_cast<std::uint16_t>(item);
  for (unsigned appended = 0; appended < kHistoryItems; ++appended) {
    if (stop.task.rewriteItem(queue, number, page, kAnyCondition) == Condition::normal) return;
    if (stop.task.writeItem(queue, page, kAnyCondition) != Condition::normal) return;
  }
}

RememberedDisplay storeLive(Stop& stop) {
  CmdTextCommarea& area = stop.area;
  const unsigned next = area.newestItem + kItemsPerDisplay;
  area.newestItem = static_cast<std::uint16_t>(next > kHistoryItems ? 1 : next);

  const Positions live = area.positions;
  const unsigned pages = stop.pageCount();
  for (unsigned page = 1; page <= pages; ++page) {
    stop.page() = page;
    store(stop, area.newestItem + page - 1, paintLive(stop));
  }
  area.positions = live;
  return {.firstItem = area.newestItem, .pages = pages, .kind = area.kind, .event = area.event};
}

void turnToFirstPages(Positions& positions) {
  positions.blockPage = positions.startPage = positions.abendPage = positions.commandPage = 1;
}

}  // namespace

void remember(Stop& stop) {
  CmdTextCommarea& area = stop.area;
  const unsigned shown = area.rememberedShown;
  const RememberedDisplay entry = shown != 0 ? area.remembered[shown - 1] : storeLive(stop);
  std::shift_right(std::begin(area.remembered), std::end(area.remembered), 1);
  area.remembered[0] = entry;
  area.rememberedCount = std::min<std::size_t>(area.rememberedCount + 1, kRememberedCount);
  if (shown != 0) area.rememberedShown = shown == kRememberedCount ? 1 : shown + 1;
}

bool chooseDisplay(Stop& stop, unsigned number) {
  CmdTextCommarea& area = stop.area;
  if (number > std::min<std::size_t>(area.rememberedCount, kRememberedCount)) return false;
  if (number == area.rememberedShown) return true;
  if (area.rememberedShown == 0) {
    area.liveEvent = area.event;
    area.liveKind = area.kind;
    area.livePositions = area.positions;
  }
  area.rememberedShown = number;
  area.event = number == 0 ? area.liveEvent : area.remembered[number - 1].event;
  area.kind = number == 0 ? area.liveKind : area.remembered[number - 1].kind;
  area.positions = area.livePositions;
  turnToFirstPages(area.positions);
  return true;
}

Screen recall(Stop& stop) {
  const CmdTextCommarea& area = stop.area;
  const auto item = static_cast<std::uint16_t>(area.remembered[area.rememberedShown - 1].firstItem + stop.page() - 1);
  StoredPage page{};
  stop.task.readItem(area.historyQueue, item, page, kAnyCondition);
  Screen screen = emptyScreen(area);
  std::visit([&](auto& map) { copyBytes(bytesOf(map), bytesOf(page)); }, screen);
  return screen;
}

}  // namespace kova::watch
