// The messages that applications and the monitor's call listener exchange through msgrelay.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/external_call.h"
#include "platform/ipc/semaphore.h"

namespace kova {

enum class MessageKind : std::int16_t {
  none = 0,
  call = 1,          // a request slot, on its way to the monitor or back
  stop = 2,          // ends the listener
  recall = 3,        // a slot that a task has answered
  appEnded = 4,      // an XcAppEndNotice
  stateChanged = 5,  // the monitor's state did
  peerEnded = 6,     // from a process to itself: look for requests whose other side has gone
};

struct RelayHeader {
  Le<MessageKind> kind;
  Le16 extraLength;
  Le32 reserved;
  Le32 dataLength;
  Far<> dataPointer;

  template <Record Message>
  static constexpr RelayHeader of(MessageKind kind, Far<> data = nullptr) {
    return {kind, 0, 0, sizeof(Message) - sizeof(RelayHeader), data};
  }
};
static_assert(sizeof(RelayHeader) == 16);

// What the monitor is doing with a slot. Changed under the slot's mutex.
enum class MonitorState : std::uint8_t {
  none = 0,
  abandoned = 1,  // the caller has had its answer, but a task has yet to let go of the slot
  appEnded = 2,
  working = 3,
  committing = 4,  // the time limit must not interrupt this
};

// One request and its answer. It lies in the application's slot area and travels by address, so neither
// side can rely on what the other leaves in it.
struct EciRequestSlot {
  RelayHeader header;
  Le32 appPid;
  Le32 monitorPid;
  Le16 slotNumber;
  Le<CallCode> replyRc;
  EciParmBlock block;
  Far<> commareaBuffer;       // gettable; null when the call has no communication area
  os::EventHandle taskEvent;  // reset while the task of an open unit of work waits for its next request
  os::MutexHandle slotMutex;
  MonitorState monitorState;
  Reserved<3> reserved;
  Far<> slotAreaBase;
  Name<8> requestTag;
};
static_assert(Record<EciRequestSlot> && sizeof(EciRequestSlot) == 164);

struct XcAppEndNotice {
  RelayHeader header;
  Far<> slotAreaBase;
};
static_assert(sizeof(XcAppEndNotice) == 20);

}  // namespace kova
