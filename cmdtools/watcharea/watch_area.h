// The area that the diagnostic hook hands to CMDWATCH at each event of a watched task, and CMDWATCH to CMDTEXT.
// It also carries the state of the watching from one event to the next. One thread at a time.
#pragma once

#include <cstddef>

#include "common/command_block.h"
#include "platform/base/text.h"

namespace kova::watch {

// A number held as N characters. Anything but digits counts as 0.
template <std::size_t N>
class Digits {
 public:
  Digits() = default;
  Digits(std::size_t number) : text_(decimalDigits(number, N)) {}
  operator unsigned() const { return static_cast<unsigned>(parseUnsigned(text_.view()).value_or(0)); }

 private:
  Name<N> text_;
};

enum class Switch : char { on = '1', off = '2' };

constexpr Switch switchedOn(bool on) { return on ? Switch::on : Switch::off; }

enum class Event : char {
  programStart = '1',
  beforeCommand = '2',
  afterCommand = '3',
  abend = '4',
  taskEnd = '5',
  programEnd = '6',
};

// Whether an ABEND command led to the abend.
enum class EventCause : char { other = '0', abendCommand = '4' };

enum class DisplayKind : char { event = '1', user = '2', stopConditions = '3', storage = '4', interfaceBlock = '5' };
enum class RequestState : char { normal = '1', abendWaiting = '2' };
enum class TextRequest : char { build = '1', apply = '2', rebuild = '3' };
enum class ValueMode : char { plain = '1', hexadecimal = '2' };
enum class LineKind : char { fixedCommand = '0', fixed = '1', changeable = '2', changeableCommand = '3' };
enum class LineState : char { changed = '1', current = '2' };
enum class ProgramKind : char { nativeLengths = '1', bigEndianLengths = '2', lineNumbered = '3' };
enum class NumberOrder : char { native = '1', bigEndian = '2' };

inline constexpr std::size_t kLineCount = 25;
inline constexpr std::size_t kArgumentCount = 20;
inline constexpr std::size_t kRememberedCount = 10;
inline constexpr std::size_t kNamedLevels = 16;

// Each remembered display has this many items of the history queue to itself.
inline constexpr unsigned kItemsPerDisplay = 3;
inline constexpr unsigned kHistoryItems = kRememberedCount * kItemsPerDisplay;

using TextLine = Name<75>;

// Where the operator has scrolled to. Pages count from 1.
struct Positions {
  Digits<2> areaCode;
  Le16 areaOffset;
  Le16 workWord;
  Digits<1> blockPage;
  Digits<1> startPage;
  Digits<1> abendPage;
  Le16 areaIndex;
  Digits<1> commandPage;
};

struct StopConditions {
  Name<12> command;
  Le32 statement;  // 0: none
  Name<12> condition;
  Switch anyError;
  Switch anyAbend;
  Switch taskEnd;
  Switch abnormalEnd;  // the hook tests this one
};

struct RememberedDisplay {
  Be16 firstItem;
  Digits<1> pages;
  Reserved<12> reserved;
  DisplayKind kind;
  Event event;
};

struct AreaDescriptor {
  Far<> address;
  Le32 length;

  static AreaDescriptor of(Far<> address) { return {address, static_cast<std::uint32_t>(address.reach().size())}; }

  // As much of the area as is there.
  [[nodiscard]] Bytes bytes() const { return slice(address.reach(), 0, length); }
};

struct ArgumentSlot {
  Far<> address;
  Le32 length;
  Le16 usableLength;
  Reserved<2> reserved;
};

// The addresses by which the task itself knows its areas.
struct AreaOrigins {
  Far<> workingStorage;
  Far<> commarea;
  Far<> transactionWorkArea;
  Far<> terminalUserArea;
  Far<> commonWorkArea;
  Far<> setArea;
};

// Followed by one AreaDescriptor for each area. Each count includes those before it.
struct StorageList {
  Le16 ownCount;
  Le16 sharedCount;
  Le16 loadedCount;
};

struct CmdTextCommarea {
  Switch inUse;
  Reserved<8> reserved1;
  Name<4> terminal;  // the watched one
  Switch endSession;
  RequestState requestState;
  DisplayKind kind;
  DisplayKind kindBeforeUser;
  Switch hexadecimal[5];  // by DisplayKind
  Positions positions;
  Event event;
  EventCause cause;
  Switch suppression;
  StopConditions stops;

  RememberedDisplay remembered[kRememberedCount];  // the newest first
  Digits<2> rememberedShown;                       // 0: the live display
  Name<8> historyQueue;                            // at most seven characters
  Digits<2> rememberedCount;
  Be16 newestItem;
  Event liveEvent;  // these three are kept while a remembered display is shown
  Positions livePositions;
  Reserved<1> reserved266;
  DisplayKind liveKind;

  AreaDescriptor workingStorage;
  AreaDescriptor commarea;
  AreaDescriptor terminalUserArea;
  AreaDescriptor commonWorkArea;
  AreaDescriptor setArea;
  Far<> screenImage;
  Le16 screenImageLength;
  Reserved<2> reserved314;
  Far<WJXEIBLK> taskBlock;
  Reserved<4> reserved320;
  ArgumentSlot arguments[kArgumentCount];
  Far<StorageList> storageList;
  Le32 transactionWorkAreaLength;
  Name<4> abendCode;          // of the abend shown or requested; otherwise all zeros
  LeInt16 conditionPosition;  // its class is in the task's EIB_LABEL
  Far<> transactionWorkArea;
  AreaOrigins origins;
  Reserved<4> reserved606;
  Far<> operands[kArgumentCount - 1];
  Reserved<4> reserved686;

  // The command as text: its name on the first line, then one line for each option.
  Digits<2> lastLine;
  Digits<2> currentLine;
  Digits<2> firstLine;
  Reserved<3> reserved696;
  TextLine lines[kLineCount];
  LineKind lineKinds[kLineCount];
  LineState lineStates[kLineCount];
  Digits<3> lineRows[kLineCount];
  Digits<2> lineTypes[kLineCount];
  Digits<2> lineLengths[kLineCount];
  Far<> valueAddresses[kLineCount];
  Far<> areaAddresses[kLineCount];
  Le32 valueLengths[kLineCount];  // characters or digits
  Switch keepLines;
  Switch formatterFlag;
  TextRequest request;
  ValueMode mode;
  ValueMode builtMode;
  Digits<2> result;

  Name<4> tranId;
  Name<8> program;
  Packed<4> taskNumber;
  TextLine savedCommandLine;
  Switch skipCommand;  // the operator has replaced the command by NOOP
  ProgramKind programKind;
  NumberOrder numberOrder;
  Switch argumentChanged[kArgumentCount];
  Switch argumentShown[kArgumentCount];
  Byte presence[151];  // by keyword number, from 1
  Reserved<41> reserved3391;
  Le32 groupsByFlag;
  Le16 linkLevel;  // from 1
  Name<8> levelPrograms[kNamedLevels];

  [[nodiscard]] bool isAtCommand() const { return event == Event::beforeCommand || event == Event::afterCommand; }
  [[nodiscard]] bool has(std::uint8_t keywordNumber) const { return presence[keywordNumber - 1] == 1; }
  [[nodiscard]] std::size_t lineCount() const { return std::min<std::size_t>(lastLine, kLineCount); }
};

static_assert(Record<CmdTextCommarea> && sizeof(CmdTextCommarea) == 3566);
static_assert(offsetof(CmdTextCommarea, terminal) == 9 && offsetof(CmdTextCommarea, event) == 34);
static_assert(offsetof(CmdTextCommarea, remembered) == 69 && offsetof(CmdTextCommarea, historyQueue) == 241);
static_assert(offsetof(CmdTextCommarea, workingStorage) == 268 && offsetof(CmdTextCommarea, taskBlock) == 316);
static_assert(offsetof(CmdTextCommarea, storageList) == 564 && offsetof(CmdTextCommarea, operands) == 610);
static_assert(offsetof(CmdTextCommarea, lines) == 699 && offsetof(CmdTextCommarea, keepLines) == 3099);
static_assert(offsetof(CmdTextCommarea, skipCommand) == 3197 && offsetof(CmdTextCommarea, presence) == 3240);
static_assert(offsetof(CmdTextCommarea, groupsByFlag) == 3432);

}  // namespace kova::watch
