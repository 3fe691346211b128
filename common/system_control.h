// The records with which another process starts a transaction for a new terminal, or controls the
// monitor. Any thread. C programs see the callers' records in <kova/control.h>.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/base/fields.h"

namespace kova {

// Blank items are "none".
struct EtiRequest {
  Name<4> tranId;
  Name<4> termId;
  Name<8> userId;
  Name<8> password;
  Name<8> termModel;
  Name<4> terminalKind;  // "PM", "3270" or "NONF"
  Le16 systemRc;
};
static_assert(sizeof(EtiRequest) == 38);

enum class EtiTerminalKind : char { window = 'O', fullScreen = 'V', none = 'N' };

// What the monitor gets on its global queue, as an element of length 0; items that were blank are zeros. It sets
// `result` and posts `doneEvent`.
struct EtiBlock {
  static constexpr Byte kLastRefusal = 8;

  Le32 doneEvent;
  Reserved<4> reserved;
  Name<8> userId;
  Name<8> password;
  Name<8> termModel;
  Name<4> termId;
  EtiTerminalKind terminalKind;
  Name<4> tranId;
  Byte result;  // 0 accepted, else a refusal
};
static_assert(sizeof(EtiBlock) == 42 && offsetof(EtiBlock, terminalKind) == 36);

enum class ControlRequest : std::uint16_t { trace = 1, shutdown = 2, switchState = 3 };

enum class ControlResult : std::uint16_t {
  done = 0,
  noMonitor = 2,
  refused = 4,
  alreadyDraining = 6,
  drainEnding = 8,
};

enum class ControlFlag : char { leave = 0, yes = 'Y', no = 'N' };
enum class ShutdownKind : char { normal = 'N', immediate = 'I' };

struct QrnSysCtlRequest {
  static constexpr std::uint32_t kMaxShutdownValue = 5000;

  Le<ControlRequest> request;
  Le<ControlResult> result;
  Reserved<10> reserved;

  ControlFlag traceOn;
  ControlFlag drain;
  std::array<ControlFlag, 6> classes;  // class bits 0x20 down to 0x01
  Name<4> termFilter;                  // '?' any character, '*' any rest; zeros leave it
  Name<4> tranFilter;
  std::array<Byte, 200> controlArea;  // left alone when it starts with four zeros
  Le<ControlResult> traceResult;

  ShutdownKind shutdownKind;
  Le32 shutdownValue;
  Le<ControlResult> shutdownResult;

  char switchTo;  // 'E' or 'D'
  Le<ControlResult> switchResult;
};
static_assert(sizeof(QrnSysCtlRequest) == 242 && offsetof(QrnSysCtlRequest, traceResult) == 230);

}  // namespace kova
