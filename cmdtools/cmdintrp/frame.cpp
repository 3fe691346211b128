#include "cmdtools/cmdintrp/frame.h"

namespace kova::interp {
namespace {

constexpr unsigned kLegendRow = 24;
constexpr std::size_t kCommandLineStart = 1;
constexpr std::size_t kLongestBeforeCursor = 77;

// Columns count from 0.
struct Legend {
  unsigned first;
  unsigned last;
  Aid key;
};

constexpr Legend kLegends[] = {{6, 9, Aid::pf1},   {13, 15, Aid::pf2}, {19, 21, Aid::pf3},
                               {25, 27, Aid::pf4}, {31, 33, Aid::pf5}, {37, 40, Aid::pf6},
                               {44, 45, Aid::pf7}, {49, 50, Aid::pf8}, {54, 56, Aid::pf9}};

// One blank behind the command, where there is room.
std::int16_t cursorBehind(std::size_t typedLength) {
  const bool atStart = typedLength == 0 || typedLength > kLongestBeforeCursor;
  return static_cast<std::int16_t>(kCommandLineStart + (atStart ? 0 : typedLength + 1));
}

}  // namespace

Reply Frame::exchange(Name<8> mapset, Name<8> name, Bytes map, std::size_t typedLength) {
  const Condition sent =
      task_.sendMap(mapset, name, map, {.cursor = cursorBehind(typedLength)}, command::kAnyCondition);
  const unsigned width = task_.assign<Be16>(AssignItem::scrnWd);
  const Condition outcome =
      sent == Condition::normal ? task_.receiveMap(mapset, name, map, command::kAnyCondition) : sent;
  // Whatever the operator has chosen to IGNORE, the conversation cannot go on without its screen.
  if (outcome != Condition::normal && outcome != Condition::mapFail) task_.abend(findCondition(outcome)->abendCode);
  if (outcome == Condition::mapFail) fillBytes(map, 0);

  Reply reply{task_.aid(), task_.cursor() / width + 1};
  const unsigned column = task_.cursor() % width;
  for (const Legend& legend : kLegends) {
    if (reply.row == kLegendRow && column >= legend.first && column <= legend.last) reply.key = legend.key;
  }
  return reply;
}

}  // namespace kova::interp
