// The parameter block of an external call, and what each call type does with it. Any thread.
// C programs see the same records in <kova/call.h>.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kova/call_codes.h"
#include "platform/far/far.h"

namespace kova {

// One of the XC_RC_ codes.
using CallCode = std::int16_t;

enum class ExtendMode : std::int16_t {
  none = XC_EXTEND_NONE,
  keep = XC_EXTEND_KEEP,
  commit = XC_EXTEND_COMMIT,
  rollback = XC_EXTEND_ROLLBACK,
  statusNow = XC_STATUS_NOW,
  statusOnChange = XC_STATUS_ON_CHANGE,
  withdraw = XC_STATUS_WITHDRAW,
};

enum class BlockVersion : std::int16_t {
  basic = 0,
  extended = 1,
  internal = 'G' | 'B' << 8,  // like basic, but any call kind passes
};

// The part of the block that every version has, and all that travels over the request queue.
struct EciBasicBlock {
  Le16 callType;  // XC_CALL_...: the kind in the low byte, its group in the high byte
  Name<8> programName;
  Name<8> userId;
  Name<8> password;
  Name<4> tranId;
  Name<4> abendCode;
  Far<> commarea;
  LeInt16 commareaLength;
  LeInt16 timeoutSecs;  // 0: no limit
  Le16 systemRc;
  Le<ExtendMode> extendMode;
  Le32 notifyHandle;
  Le16 notifyMsgId;
  Le16 notifyQualifier;
  LeInt32 uowToken;
  Name<4> sysId;
  Le<BlockVersion> blockVersion;

  // The code of a request that reaches no running monitor.
  [[nodiscard]] CallCode unreachableCode() const { return uowToken != 0 ? XC_RC_MONITOR_LOST : XC_RC_NO_MONITOR; }
};
static_assert(sizeof(EciBasicBlock) == 64 && offsetof(EciBasicBlock, commarea) == 34 &&
              offsetof(EciBasicBlock, uowToken) == 54);

struct EciParmBlock : EciBasicBlock {
  Name<8> sysName;
  FarCode<void(std::uint16_t qualifier)> callbackEntry;
  Name<16> longUserId;
  Name<16> longPassword;
};
static_assert(Record<EciParmBlock> && sizeof(EciParmBlock) == 108);

// One row of the list of systems. Both texts end in a zero byte.
struct EciSystemEntry {
  Name<9> systemName;
  Name<61> description;
};
static_assert(sizeof(EciSystemEntry) == 70);

// The communication area of a status request.
struct XcStatusBlock {
  static constexpr XcStatusBlock up(std::int16_t value = 0) { return {1, 1, 2, value != 0 ? kGiven : kNone, value}; }
  static constexpr XcStatusBlock goingDown(std::int16_t value = 0) { return {1, 2, 2, 0, value}; }

  static constexpr std::int16_t kGiven = 1;
  static constexpr std::int16_t kNone = 2;

  LeInt16 connection;
  LeInt16 monitorState;
  LeInt16 clientState;
  LeInt16 valueState;
  LeInt16 value;

  friend bool operator==(const XcStatusBlock&, const XcStatusBlock&) = default;
};
static_assert(sizeof(XcStatusBlock) == 10);

// A process has this many requests out at most. A request's slot number is its unit-of-work token.
inline constexpr int kCallSlots = 17;
inline constexpr int kSoleSlot = 1;
inline constexpr int kFirstParallelSlot = 2;

constexpr bool isSlotNumber(int number) { return number >= kSoleSlot && number <= kCallSlots; }
constexpr bool isParallelSlot(int number) { return number >= kFirstParallelSlot && number <= kCallSlots; }

struct CallKind {
  enum class Purpose { program, status, start, collect, collectQualified };
  enum class Delivery {
    wait,       // the call returns with the answer
    onArrival,  // the answer is copied to the caller's area when it comes
    queued,     // the answer waits to be collected
    none,
  };
  enum class Notice { none, window, semaphore, callback };
  enum class Modes { unitOfWork, statusNow, anyStatus, any };

  std::uint8_t number;
  Purpose purpose;
  Delivery delivery;
  Notice notice;
  Modes modes;

  [[nodiscard]] constexpr bool usesSoleSlot() const { return number <= XC_CALL_SOLE_WINDOW; }
  [[nodiscard]] constexpr bool waits() const { return delivery == Delivery::wait; }
  [[nodiscard]] constexpr bool collects() const {
    return purpose == Purpose::collect || purpose == Purpose::collectQualified;
  }
};

constexpr CallKind callKind(std::uint16_t callType) {
  using Purpose = CallKind::Purpose;
  using Delivery = CallKind::Delivery;
  using Notice = CallKind::Notice;
  using Modes = CallKind::Modes;
  const auto number = static_cast<std::uint8_t>(callType);
  switch (number) {
    case 0:
    case 2:
    case 4: return {number, Purpose::program, Delivery::wait, Notice::none, Modes::unitOfWork};
    case 1:
    case 3: return {number, Purpose::program, Delivery::onArrival, Notice::window, Modes::unitOfWork};
    case 5: return {number, Purpose::program, Delivery::queued, Notice::callback, Modes::unitOfWork};
    case 6: return {number, Purpose::program, Delivery::queued, Notice::window, Modes::unitOfWork};
    case 7: return {number, Purpose::program, Delivery::queued, Notice::semaphore, Modes::unitOfWork};
    case 8: return {number, Purpose::collect, Delivery::none, Notice::none, Modes::any};
    case 9: return {number, Purpose::collect, Delivery::wait, Notice::none, Modes::any};
    case 10: return {number, Purpose::status, Delivery::wait, Notice::none, Modes::statusNow};
    case 11: return {number, Purpose::status, Delivery::queued, Notice::callback, Modes::statusNow};
    case 12: return {number, Purpose::status, Delivery::queued, Notice::semaphore, Modes::anyStatus};
    case 13: return {number, Purpose::status, Delivery::queued, Notice::window, Modes::anyStatus};
    case 16: return {number, Purpose::collectQualified, Delivery::none, Notice::none, Modes::any};
    case 17: return {number, Purpose::collectQualified, Delivery::wait, Notice::none, Modes::any};
    case 100: return {number, Purpose::start, Delivery::onArrival, Notice::semaphore, Modes::any};
    // Only a block of version `internal` gets this far.
    default: return {number, Purpose::program, Delivery::none, Notice::none, Modes::any};
  }
}

}  // namespace kova
