// The monitor's table of task places, which the scheduler thread (expwatch) hands start requests to.
//
// The scheduler wakes when the global area's interval event is posted, and then
//  - moves each element in state `waitsForClass` to `started` and posts its event, if its class has room;
//  - if any element is `idle`, calls the task area's interval entry with request code 'L'. The monitor
//    answers with an IceExchange and proposes one StartRequest after another in it, until it sets `done`.
// Whoever ends a task of a class gives its place back and posts the interval event. At shutdown every
// element's event is posted.
//
// No lock guards the table. `state` hands an element over: whoever changes it writes the other fields
// first, and everyone goes through loadState() and storeState().
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/far/far.h"

namespace kova {

enum class StartType : char { terminal = 'T', data = 'D', routed = 'R', external = 'E', counted = 'C' };

// What an `external` start request points to.
struct StartOrigin {
  Reserved<2> reserved;
  Name<4> sysId;
};

// The part of a start request that the chosen element receives.
struct StartBody {
  static constexpr char kAdmitted = 'A';

  Reserved<8> monitorData;
  Name<4> termId;  // zeros: none
  Name<4> tranId;  // starts with two bytes 0xFD when the request is for the element with a request number
  char admitFlag;
  Reserved<1> reserved1;
  Le32 reference;  // the request number in the low half, or the address of a StartOrigin
  Reserved<13> reserved2;
  StartType type;
  Reserved<5> reserved3;

  [[nodiscard]] bool hasTerminal() const { return !termId.isAll('\0'); }
  [[nodiscard]] std::uint16_t requestNumber() const {
    return tranId.view().starts_with("\xFD\xFD") ? static_cast<std::uint16_t>(reference) : 0;
  }
};

struct StartRequest {
  Reserved<10> monitorData;
  StartBody body;
};
static_assert(sizeof(StartBody) == 41 && offsetof(StartRequest, body.termId) == 18 &&
              offsetof(StartRequest, body.type) == 45);

enum class ElementState : Byte { unused = 0, waitsForClass = 'C', started = 'S', idle = 0xFF };

enum class ElementPhase : char {
  running = 'N',
  wanted = 'W',    // a request came while it was running
  deferred = 'M',  // its request found the class full
  suspended = 'S',
};

struct IceElement {
  static constexpr Byte kFree = 0xFF;
  static constexpr Byte kInUse = 0;
  static constexpr std::uint16_t kJustGiven = 233;

  Name<4> termId;  // zeros: none
  Reserved<8> reserved1;
  Le32 reqNumber;
  Reserved<8> reserved2;
  Byte freeMark1;
  Byte freeMark2;
  Reserved<5> reserved3;
  ElementState state;
  Reserved<1> reserved4;
  Le16 noWaitMark;
  Reserved<64> reserved5;
  Le32 event;  // the semaphore that the element's task waits on
  ElementPhase phase;
  Le16 classIndex;
  Reserved<38> reserved6;
  StartBody startData;
  Reserved<77> reserved7;

  ElementState loadState() { return std::atomic_ref(state).load(); }
  void storeState(ElementState next) { std::atomic_ref(state).store(next); }
  bool isFree() { return loadState() == ElementState::idle && freeMark1 == kFree && freeMark2 == kFree; }
};
static_assert(sizeof(IceElement) == 262 && offsetof(IceElement, state) == 31 && offsetof(IceElement, event) == 99 &&
              offsetof(IceElement, startData) == 144);

// `count` elements follow. Element 0 is never given to a terminal.
struct IceTable {
  Reserved<8> reserved;
  LeInt16 count;
};
static_assert(sizeof(IceTable) == 10);

// Empty when the table is missing or shorter than it says.
inline std::span<IceElement> elementsOf(Far<IceTable> address) {
  const IceTable* table = address.get();
  if (table == nullptr || table->count <= 0) return {};
  return address.plus(sizeof(IceTable)).as<IceElement>().resolve(table->count).value_or(std::span<IceElement>{});
}

enum class StartAnswer : std::uint16_t { given = 0, notNow = 1, givenRouted = 2, noElements = 3 };

struct IceExchange {
  Reserved<2> reserved;
  Le32 answerEvent;  // the scheduler posts it after each answer
  Le32 nextEvent;    // the monitor posts it when `current` or `done` is set anew
  Le32 nextWaitMs;   // once done: when to wake the scheduler at the latest
  Le16 done;
  Le<StartAnswer> answer;
  Far<StartRequest> current;
};
static_assert(sizeof(IceExchange) == 22);

}  // namespace kova
