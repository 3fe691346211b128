// The requests that the monitor's entries in the task area take. Each belongs to its caller and is
// answered in place. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/far/far.h"
#include "platform/ipc/semaphore.h"

namespace kova {

struct QrnTaskArea;
struct TerminalEntry;

// The three request letters; a letter that a function does not use is zero or blank.
using SvcFunction = Name<3>;

namespace svc {

inline constexpr SvcFunction kLocateTerminal = "L \0";      // key: terminal id; answer: TerminalEntry
inline constexpr SvcFunction kLocateFacility = "LF\0";      // likewise, or a mirror task's session
inline constexpr SvcFunction kActForTerminal = "R\0\0";     // key: terminal id, with the operand
inline constexpr SvcFunction kReleaseSession = "RR\0";      // key: session id, with the operand
inline constexpr SvcFunction kAcquireTerminal = "AX ";      // key: terminal id
inline constexpr SvcFunction kInstallTerminal = "IT\0";     // caller area: EpiInstallArea
inline constexpr SvcFunction kLocateSystem = "L G";         // key: system id; answer: ConnectionEntry
inline constexpr SvcFunction kLocateSystemByName = "LNG";   // key: system name; answer: ConnectionEntry
inline constexpr SvcFunction kLocatePartnerLu = "LS\0";     // key: partner LU name; answer: ConnectionEntry
inline constexpr SvcFunction kInstallConnection = "I\0G";   // key: system id; caller area: ConnectionEntry
inline constexpr SvcFunction kRemoveConnection = "D\0G";    // key: system id
inline constexpr SvcFunction kAttachConversation = "AR\0";  // key: system id, with the operand; answer: the session

}  // namespace svc

enum class SvcResult : std::uint32_t {
  done = 0,
  notFound = 8,
  busy = 44,  // wait on `retryEvent`, then ask again
  refused = 112,
};

struct SvcRequest {
  enum class Patience : char { none = 0, wait = 'W' };

  // The state of a mirror session that may be served.
  static constexpr Byte kSessionReady = 5;

  Far<> callerArea;
  Far<> answer;  // out
  Name<8> key;
  Name<4> operand;
  Le<SvcResult> result;  // out
  SvcFunction function;
  Byte state;  // out: the type of the terminal, or the state of the session, that was located
  Reserved<1> reserved28;
  os::EventHandle retryEvent;  // out
  Patience patience;

  // Compares request letters, taking a zero and a blank as the same.
  [[nodiscard]] constexpr bool asks(SvcFunction wanted) const {
    for (std::size_t i = 0; i < SvcFunction::size(); ++i) {
      if ((function[i] == 0 ? ' ' : function[i]) != (wanted[i] == 0 ? ' ' : wanted[i])) return false;
    }
    return true;
  }
};

static_assert(Record<SvcRequest> && sizeof(SvcRequest) == 34);
static_assert(offsetof(SvcRequest, result) == 20 && offsetof(SvcRequest, retryEvent) == 29);

template <std::size_t N>
constexpr SvcRequest serviceRequest(SvcFunction function, Name<N> key) {
  SvcRequest request{};
  request.function = function;
  request.key = Name<8>(key.view());
  return request;
}

// Calls the service entry. A task area without one refuses.
SvcResult callService(QrnTaskArea& taskArea, SvcRequest& request);

// Null when the monitor knows no such terminal.
TerminalEntry* locateTerminal(QrnTaskArea& taskArea, Name<4> termId);

// Asks for the name that the communications subsystem has configured for an LU alias.
struct LuNameRequest {
  enum class Function : std::uint16_t { localLu = 1, partnerLu = 2 };

  Le<Function> function;
  Name<8> alias;
  Le16 result;   // out; 0: found
  Name<8> name;  // out
};

static_assert(sizeof(LuNameRequest) == 20);

// Lets the installation rewrite the terminal id of a shipped START.
struct TerminalMappingRequest {
  static constexpr std::uint16_t kFunction = 11;

  Far<Name<4>> termId;
  Le16 function;
  Name<4> partnerSysId;
  Le32 taskValue;    // the task area's terminalMappingValue
  Le16 globalValue;  // the global area's
  Name<4> sysId;
  Name<8> sysName;
  Name<8> partnerNetName;
  Name<8> partnerName;
};

static_assert(sizeof(TerminalMappingRequest) == 44);

// Asks for the string that a printer is to receive when it has been opened.
struct PrintSetupRequest {
  static constexpr std::uint16_t kFunction = 30;

  Le16 function;
  Name<4> device;
  Le16 length;  // out; 0: none
  Far<> text;   // out
};

static_assert(sizeof(PrintSetupRequest) == 12);

}  // namespace kova
