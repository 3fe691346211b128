// The command interface block: what a task's programs and the monitor say to each other. Terminal
// control hands the same block to the terminal modules, which know it as TermReq.
// One per task, used only by that task's thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/aid.h"
#include "common/command_code.h"
#include "common/condition.h"
#include "platform/far/far.h"

namespace kova {

struct QrnTaskArea;
struct ScrnDesc;
struct TerminalEntry;
struct WJXEIBLK;

// The monitor's command entry, and a window terminal's request entry.
using CommandEntry = std::int32_t(WJXEIBLK* block);

// A transaction program. The COMMAREA is EIBCALEN bytes long.
using ProgramEntry = std::int32_t(WJXEIBLK* block, void* commarea);

// One character for each option of a command, blank where the option is absent.
using Descriptor = Name<16>;
inline constexpr std::size_t kNoHandlePosition = 15;

inline constexpr std::size_t kOperandSlots = 5;

// The label that the monitor gives a condition for which the program has named none.
inline constexpr std::uint16_t kDefaultLabel = 1;

// What FN_LINKCALL leaves in the first slot when there is no program for the caller to run.
inline constexpr Far<> kNothingToCall{0xFFFFFFFF};

// What ADDRESS gives for an area that the task does not have.
inline constexpr Far<> kNoArea{0x000000FF};

// What an operand slot holds during a HANDLE command.
struct HandlePair {
  std::uint16_t label;   // 0: no branch, the condition comes back as a response
  std::uint16_t number;  // of the condition or key

  static constexpr HandlePair in(Far<> slot) { return {slot.offset(), slot.selector()}; }
  [[nodiscard]] constexpr Far<> asSlot() const { return Far<>(std::uint32_t{number} << 16 | label); }
};

// Whether more items of the same HANDLE, ADDRESS or ASSIGN follow in a further call.
enum class Continuation : char { more = '1', last = '2' };

enum class TerminalRequest : char { run = 'D', end = 'E', hide = 'H', show = 'S' };

// The 3270 commands in ASCII form, three of the monitor's own, and the results that replace them.
enum class TerminalCommand : char {
  write = '1',
  eraseWrite = '5',
  eraseWriteAlternate = '=',
  eraseAllUnprotected = '?',
  readBuffer = '2',
  readModified = '6',
  readModifiedAll = ':',
  readUnsolicited = 'S',
  showLocked = 'B',
  loadKeys = 'K',
  portReadFailed = '\xFB',
  terminalReturned = '\xFC',  // a lost terminal answers again and wants its screen
  failed = '\xFE',
};

// One request to a terminal module, and its result.
struct TerminalIo {
  TerminalRequest request;
  Far<> buffer;
  Le16 length;  // in the buffer on a write, returned on a read
  Le16 cursor;  // 0-based, but 1-based from termclnt
  TerminalCommand command;
  char control;  // the write control character, or after a read the key
  Le16 maxLength;
  char executing;  // 'S' while the window terminal runs a command, then 'N'
  Far<ScrnDesc> screen;

  [[nodiscard]] Aid aid() const { return Aid{control}; }
  void setAid(Aid key) { control = static_cast<char>(key); }
};

// The one-byte states of a conversation: 0xFF set, 0 clear.
struct ConversationFlags {
  Byte sync;  // EIBSYNC
  Byte free;  // EIBFREE
  Byte recv;  // EIBRECV
  Reserved<1> reserved;
  Byte att;                       // EIBATT
  Byte eoc;                       // EIBEOC
  Byte fmh;                       // EIBFMH
  Byte complete;                  // EIBCOMPL
  Byte sig;                       // EIBSIG
  Byte conf;                      // EIBCONF
  Byte err;                       // EIBERR
  std::array<Byte, 4> errorCode;  // EIBERRCD
  Byte syncRollback;              // EIBSYNRB
  Byte noData;                    // EIBNODAT
};

struct WJXEIBLK {
  // The command, as the program fills it in. A field serves whichever option the command has for it.
  Far<> p0;         // EIB_P0
  Le16 length;      // EIB_LEN: a LENGTH passed by value
  Far<> p1;         // EIB_P1
  Far<> p2;         // EIB_P2; also the packed value of INTERVAL or TIME
  Le16 function;    // EIB_FUNC
  Far<> p3;         // EIB_P3
  Le16 count;       // EIB_COUNT: ITEM, MAXLENGTH; for HANDLE and ASSIGN see bigEndianCount()
  Far<> p4;         // EIB_P4
  Le16 returnCode;  // EIB_RETCODE: the outcome of a LINK; also KEYLENGTH and SYNCLEVEL
  Name<8> name;     // EIB_DSN: file, map, program or queue, or two 4-character names
  Reserved<4> reserved36;
  Be32 conversationState;  // STATE
  LeInt32 hours;
  Reserved<8> reserved48;
  LeInt32 minutes;
  LeInt32 seconds;
  Reserved<4> reserved64;
  Far<TerminalEntry> terminal;  // null for a task without one
  Name<8> eibDs;
  Descriptor options;  // EIB_OPTS
  Reserved<4> reserved96;
  Le16 browseId;  // REQID of a browse
  char dateSeparator;
  char timeSeparator;
  Name<2> linkMode;  // "D " during a distributed LINK, "DS" with sync on return
  Reserved<8> reserved106;
  Name<4> nextTransaction;  // EIB_STRAN: TRANSID of RETURN

  // What the monitor tells the program about its task.
  Packed<4> eibTime;
  Packed<4> eibDate;
  Name<4> eibTrnId;
  Packed<4> eibTaskN;
  Name<4> eibTrmId;
  Le16 eibCPosn;  // 0-based
  Le16 eibCALen;
  Aid eibAid;

  // More operands.
  char language;  // NATLANG
  Name<8> password;
  Reserved<6> reserved152;
  Packed<4> taskNumber;  // TASK of INQUIRE and SET
  Le16 dataLength;       // DATALENGTH, PROCLENGTH
  LeInt32 triggerLevel;  // TRIGGERLEVEL, ACTION
  Name<8> mapset;        // EIB_MAPSET; also REQID of START, CANCEL, DELAY and POST
  Reserved<8> reserved176;
  Le16 label;          // EIB_LABEL, set by the monitor: where the program is to go on; 0 straight on
  Name<4> systemId;    // SYSID, CONNECTION
  LeInt32 fullword;    // FLENGTH, PRIORITY, TEXTLENGTH
  Name<8> secondName;  // TDQUEUE, TRANSID of LINK, NEWPASSWORD, QUEUE of START
  LeInt16 cursor;      // EIB_CURSOR; -1 leaves the place to the map's data
  Reserved<2> reserved204;

  // How the last command went.
  Be16 eibFn;
  std::array<Byte, 6> eibRCode;
  Name<8> eibReqId;
  Name<8> eibRsrce;
  ConversationFlags flags;
  Le<Condition> eibResp;
  Le32 eibResp2;
  Byte eibRldBk;

  // EIB_XFLAGS
  char programFlag;  // 'N', or 'Y' from a program written in C
  Name<4> statementNumber;
  Continuation continuation;

  Reserved<71> reserved262;
  Le32 traceValue;  // thunkaid's
  Reserved<12> reserved337;
  TerminalIo io;
  Reserved<16> reserved367;
  FarCode<CommandEntry> entry;  // EIB_ENTRY
  Far<QrnTaskArea> taskArea;
  Reserved<32> reserved391;
  Name<4> facilityToken;  // passed back to the monitor with a request to release a session or terminal
  Reserved<28> reserved427;
  FarCode<CommandEntry> windowEntry;
  Le16 windowShown;
  Reserved<21> reserved461;
  Le16 printSetupLength;
  Far<> printSetup;
  Reserved<287> reserved488;
  Le32 keyboardStatusStale;
  Reserved<20> reserved779;

  // Operand slot 0 to 4.
  Far<>& slot(std::size_t index) { return this->*slotMember(index); }
  [[nodiscard]] Far<> slot(std::size_t index) const { return this->*slotMember(index); }

  // The halves of `name`: TRANSID, DUMPCODE, CTLCHAR or INITIMG; then EIB_ABCODE, which is also TERMID.
  Name<4>& firstId() { return *recordIn<Name<4>>(bytesOf(name)); }
  Name<4>& secondId() { return *recordIn<Name<4>>(bytesOf(name).subspan(4)); }
  [[nodiscard]] Name<4> firstId() const { return Name<4>(name); }
  [[nodiscard]] Name<4> secondId() const { return Name<4>(name.view().substr(4)); }

  // EIB_COUNT as the number of HANDLE pairs, an ASSIGN item or the program-start value.
  [[nodiscard]] std::uint16_t bigEndianCount() const { return std::bit_cast<Be16>(count); }
  void setBigEndianCount(std::uint16_t value) { count = std::bit_cast<Le16>(Be16(value)); }

  // INTERVAL or TIME, as hhmmss.
  [[nodiscard]] Packed<4> timeOperand() const { return std::bit_cast<Packed<4>>(p2); }
  void setTimeOperand(Packed<4> value) { p2 = std::bit_cast<Far<>>(value); }

 private:
  static constexpr Far<> WJXEIBLK::*slotMember(std::size_t index) {
    constexpr std::array kSlots{&WJXEIBLK::p0, &WJXEIBLK::p1, &WJXEIBLK::p2, &WJXEIBLK::p3, &WJXEIBLK::p4};
    return kSlots[index];
  }
};

using TermReq = WJXEIBLK;

// The part of the block that a command can change: up to the end of EIB_XFLAGS.
inline constexpr std::size_t kCommandFieldsSize = offsetof(WJXEIBLK, reserved262);

static_assert(Record<WJXEIBLK> && sizeof(WJXEIBLK) == 799 && kCommandFieldsSize == 262);
static_assert(offsetof(WJXEIBLK, function) == 14);
static_assert(offsetof(WJXEIBLK, name) == 28);
static_assert(offsetof(WJXEIBLK, hours) == 44);
static_assert(offsetof(WJXEIBLK, terminal) == 68);
static_assert(offsetof(WJXEIBLK, options) == 80);
static_assert(offsetof(WJXEIBLK, browseId) == 100);
static_assert(offsetof(WJXEIBLK, linkMode) == 104);
static_assert(offsetof(WJXEIBLK, nextTransaction) == 114);
static_assert(offsetof(WJXEIBLK, eibAid) == 142);
static_assert(offsetof(WJXEIBLK, taskNumber) == 158);
static_assert(offsetof(WJXEIBLK, mapset) == 168);
static_assert(offsetof(WJXEIBLK, label) == 184);
static_assert(offsetof(WJXEIBLK, cursor) == 202);
static_assert(offsetof(WJXEIBLK, eibFn) == 206);
static_assert(offsetof(WJXEIBLK, flags) == 230);
static_assert(offsetof(WJXEIBLK, eibResp) == 247);
static_assert(offsetof(WJXEIBLK, continuation) == 261);
static_assert(offsetof(WJXEIBLK, traceValue) == 333);
static_assert(offsetof(WJXEIBLK, io) == 349);
static_assert(offsetof(WJXEIBLK, entry) == 383);
static_assert(offsetof(WJXEIBLK, taskArea) == 387);
static_assert(offsetof(WJXEIBLK, facilityToken) == 423);
static_assert(offsetof(WJXEIBLK, windowEntry) == 455);
static_assert(offsetof(WJXEIBLK, printSetupLength) == 482);
static_assert(offsetof(WJXEIBLK, keyboardStatusStale) == 775);

}  // namespace kova
