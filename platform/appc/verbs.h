// The APPC interface: one call, which takes a verb control block and answers in it. LU and mode names are
// ASCII; transaction-program names, user ids, passwords and what DISPLAY returns are EBCDIC.
// Any thread, but one at a time for each conversation.
#pragma once

#include <array>
#include <cstddef>

#include "platform/far/far.h"

namespace kova::appc {

enum class Operation : std::uint16_t {
  allocate = 0x01,
  confirm = 0x03,
  confirmed = 0x04,
  deallocate = 0x05,
  prepareToReceive = 0x0A,
  receiveAndWait = 0x0B,
  receiveImmediate = 0x0C,
  receiveAndPost = 0x0D,
  sendData = 0x0F,
  sendError = 0x10,
  testRequestToSend = 0x12,
  tpEnded = 0x13,
  tpStarted = 0x14,
  receiveAllocate = 0x16,
  display = 0x1B,
};

enum class Primary : std::uint16_t {
  ok = 0,
  parameterCheck = 0x0001,
  stateCheck = 0x0002,
  allocationError = 0x0003,
  deallocateAbend = 0x0005,  // and the three after it
  deallocateAbendTimer = 0x0008,
  deallocateNormal = 0x0009,
  programErrorNoTruncation = 0x000C,
  programErrorPurging = 0x000E,
  failureRetry = 0x000F,
  failureNoRetry = 0x0010,
  serviceErrorNoTruncation = 0x0011,
  serviceErrorPurging = 0x0013,
  subsystemAbended = 0xF003,
  subsystemNotLoaded = 0xF004,
  invalidVerb = 0xFFFF,
};

constexpr bool isDeallocateAbend(Primary code) {
  return code >= Primary::deallocateAbend && code <= Primary::deallocateAbendTimer;
}
constexpr bool isConversationFailure(Primary code) {
  return code == Primary::failureRetry || code == Primary::failureNoRetry;
}
constexpr bool isPartnerError(Primary code) {
  return code == Primary::programErrorNoTruncation || code == Primary::programErrorPurging ||
         code == Primary::serviceErrorNoTruncation || code == Primary::serviceErrorPurging;
}
constexpr bool isSubsystemFailure(Primary code) { return static_cast<std::int16_t>(code) < 0; }

// With an allocation error.
enum class Secondary : std::uint32_t {
  none = 0,
  retryPossible = 0x00000005,
  securityNotValid = 0x080F6051,
  tpNotRecognised = 0x10086021,
};

using TpId = std::array<Byte, 8>;
using TpName = Name<64>;

struct VerbHeader {
  Le<Operation> operation;
  Reserved<2> reserved2;
  Be<Primary> primary;
  Be<Secondary> secondary;
};

// How the verbs of a conversation begin.
struct ConversationVerb {
  VerbHeader header;
  TpId tpId;
  Le32 conversationId;
};

struct TpStarted {
  VerbHeader header;
  Name<8> localLuAlias;
  TpId tpId;  // out
  TpName tpName;
};

struct TpEnded {
  VerbHeader header;
  TpId tpId;
  Byte type;
};

struct Allocate {
  static constexpr Byte kProgramSecurity = 2;

  ConversationVerb verb;  // the conversation id is out
  Byte conversationType = 1;
  Byte syncLevel = 1;
  Reserved<2> reserved24;
  Byte returnControl = 2;
  Reserved<9> reserved27;
  Name<8> partnerLu;
  Name<8> modeName;
  TpName tpName;
  Byte security;
  Reserved<11> reserved117;
  Name<10> password;
  Name<10> userId;
};

struct ReceiveAllocate {
  VerbHeader header;
  TpName tpName;
  TpId tpId;  // from here on, out
  Le32 conversationId;
  Byte syncLevel;
  Reserved<1> reserved87;
  Name<10> userId;
  Name<8> localLu;
  Name<8> partnerLu;
  Name<8> modeName;
};

struct SendData {
  ConversationVerb verb;
  Byte requestToSend;  // out
  Reserved<1> reserved23;
  Le16 length;
  Far<> record;
};

enum class PartnerStatus : Byte { none = 0, send = 1, confirm = 2, confirmSend = 3, confirmDeallocate = 4 };
enum class Received : Byte { nothing = 0, wholeRecord = 2, partOfRecord = 4 };

struct ReceiveAndWait {
  ConversationVerb verb;
  PartnerStatus status;  // out
  Received what;         // out
  Reserved<1> reserved24;
  Byte fill = 1;  // one logical record at a time
  Reserved<2> reserved26;
  Le16 maxLength;
  Le16 length;  // out
  Far<> area;
};

struct SendError {
  ConversationVerb verb;
  Byte requestToSend;  // out
  Reserved<3> reserved23;
  Le16 logLength;
  Far<> logData;
};

struct Deallocate {
  enum class Type : Byte { flush = 1, abend = 2 };

  ConversationVerb verb;
  Reserved<1> reserved22;
  Type type;
  Le16 logLength;
  Far<> logData;
};

struct Display {
  VerbHeader header;
  Le16 headerLength = 50;
  Le16 flags;
  Le32 areaLength;
  Far<> area;  // gets a DisplaySection and its entries
  Le32 sectionCount = 16;
  Reserved<19> reserved26;
  Byte wantsLocalLus;
  Byte wantsPartnerLus;
  Reserved<67> reserved47;
};

struct DisplaySection {
  Le32 length;
  Le16 entryCount;
  Reserved<2> reserved6;
};

struct LocalLuEntry {
  Le32 length;
  Name<8> name;
  Name<8> alias;
};

struct PartnerLuEntry {
  Le32 length;
  Name<17> qualifiedName;  // network id, a full stop, LU name
  Reserved<1> reserved21;
  Name<8> alias;
};

// Room for any verb.
struct Vcb {
  VerbHeader header;
  Reserved<170> fields;

  template <Record Verb>
  [[nodiscard]] Verb& as() {
    static_assert(sizeof(Verb) <= sizeof(Vcb));
    return *recordIn<Verb>(bytesOf(*this));
  }
};

static_assert(sizeof(Vcb) == 180 && sizeof(TpEnded) == 19 && sizeof(Display) == 114 && sizeof(Deallocate) == 30);
static_assert(offsetof(TpStarted, tpName) == 26 && offsetof(ReceiveAllocate, partnerLu) == 106);
static_assert(offsetof(Allocate, tpName) == 52 && offsetof(Allocate, userId) == 138);
static_assert(offsetof(SendData, record) == 26 && offsetof(SendError, logData) == 28);
static_assert(offsetof(ReceiveAndWait, area) == 32 && offsetof(Display, wantsLocalLus) == 45);

extern "C" {

// `verb` is the start of the block that its operation calls for.
void APPC(VerbHeader* verb);
void APPC_C(VerbHeader* verb);

// For another thread than the conversation's: ends its wait, and the conversation, as a failure.
void APPC_CANCEL(std::uint32_t conversationId);
}

}  // namespace kova::appc
