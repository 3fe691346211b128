#include "cmdtools/cmdwatch/keys.h"

#include <array>

namespace kova::watch {
namespace {

using enum Action;

// Enter, then PF1 to PF12.
using Keys = std::array<Action, 1 + kLabelledKeys>;

// clang-format off
constexpr Keys kEventKeys{goOn,
    help,       switchHex,     endSession,
    suppress,   showStorage,   showUser,
    scrollBack, scrollForward, showStops,
    previous,   undefined,     abend};
constexpr Keys kStopKeys{back,
    help,       undefined,     undefined,
    suppress,   showStorage,   showUser,
    undefined,  undefined,     undefined,
    undefined,  undefined,     remember};
constexpr Keys kStorageKeys{back,
    help,       browseQueues,  undefined,
    showBlock,  showStorage,   showUser,
    scrollBack, scrollForward, undefined,
    pageBack,   pageForward,   remember};
constexpr Keys kBlockKeys{back,
    help,       switchHex,     undefined,
    showBlock,  showStorage,   showUser,
    scrollBack, scrollForward, undefined,
    undefined,  undefined,     remember};
constexpr Keys kRememberedKeys{back,
    help,       undefined,     undefined,
    suppress,   showStorage,   showUser,
    scrollBack, scrollForward, showStops,
    previous,   next,          remember};
// clang-format on

// The labels fill the last four rows, three to a row.
constexpr unsigned kFirstLabelCell = 1600;
constexpr unsigned kColumns = 80;
constexpr unsigned kKeysPerRow = 3;
constexpr unsigned kSecondLabelColumn = 27;
constexpr unsigned kThirdLabelColumn = 53;

Action atEvent(Event event, Action action) {
  if (event == Event::beforeCommand && action == endSession) return undefined;
  if (event == Event::taskEnd && (action == showStorage || action == abend)) return undefined;
  return event == Event::programStart && action == abend ? repeat : action;
}

}  // namespace

Action actionOf(const CmdTextCommarea& area, Aid key) {
  const unsigned index = pfNumber(key);
  if (key != Aid::enter && (index == 0 || index > kLabelledKeys)) return repeat;
  if (area.rememberedShown != 0) return kRememberedKeys[index];
  switch (area.kind) {
    case DisplayKind::stopConditions: return kStopKeys[index];
    case DisplayKind::storage: return kStorageKeys[index];
    case DisplayKind::interfaceBlock: return kBlockKeys[index];
    default: return atEvent(area.event, kEventKeys[index]);
  }
}

std::string_view labelOf(Action action) {
  switch (action) {
    case goOn: return "CONTINUE";
    case back: return "CURRENT DISPLAY";
    case help: return "HELP";
    case switchHex: return "SWITCH HEX/CHAR";
    case browseQueues: return "BROWSE QUEUES";
    case endSession: return "END EDF SESSION";
    case suppress: return "SUPPRESS DISPLAYS";
    case showBlock: return "EIB DISPLAY";
    case showStorage: return "WORKING STORAGE";
    case showUser: return "USER DISPLAY";
    case showStops: return "STOP CONDITIONS";
    case scrollBack: return "SCROLL BACK";
    case scrollForward: return "SCROLL FORWARD";
    case pageBack: return "PAGE BACK";
    case pageForward: return "PAGE FORWARD";
    case previous: return "PREVIOUS DISPLAY";
    case next: return "NEXT DISPLAY";
    case abend: return "ABEND USER TASK";
    case remember: return "REMEMBER DISPLAY";
    default: return "UNDEFINED";
  }
}

Aid selectedKey(Aid key, unsigned cursor) {
  if (key != Aid::enter || cursor < kFirstLabelCell) return key;
  const unsigned column = cursor % kColumns;
  const unsigned inRow = column < kSecondLabelColumn ? 1 : column < kThirdLabelColumn ? 2 : 3;
  const unsigned number = (cursor - kFirstLabelCell) / kColumns * kKeysPerRow + inRow;
  return number <= kLabelledKeys ? pfKey(number) : key;
}

Name<8> helpItemOf(const CmdTextCommarea& area) {
  switch (area.kind) {
    case DisplayKind::stopConditions: return "QRNED4";
    case DisplayKind::storage: return "QRNED5";
    case DisplayKind::interfaceBlock: return "QRNED7";
    default: break;
  }
  switch (area.event) {
    case Event::programStart: return "QRNED2";
    case Event::beforeCommand: return "QRNED3";
    case Event::afterCommand: return "QRNED10";
    case Event::abend: return "QRNED8";
    case Event::taskEnd: return "QRNED6";
    default: return "QRNED9";
  }
}

}  // namespace kova::watch
