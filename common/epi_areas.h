// The communication areas of the two programs that the presentation interface calls in the monitor:
// QRNTCPIN, which installs a terminal, and TERMSVC. Plain values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/term_link.h"
#include "platform/far/far.h"

namespace kova {

inline constexpr Name<8> kInstallProgram = "QRNTCPIN";
inline constexpr Name<8> kTerminalServiceProgram = "TERMSVC";

struct EpiInstallArea {
  enum class Function : std::uint16_t { pseudoTerminal = 1, ownedTerminal = 2 };
  enum class Naming : std::uint16_t { byId = 11, byModel = 13, anonymous = 14 };
  enum class Colour : char { absent = 0, present = 'C' };
  enum class Highlight : char { absent = 0, present = 'H' };

  Le<Function> function;
  Le<Naming> naming;
  Name<4> termId;   // in: the id wanted; out: the id given
  Name<4> model;    // a defined terminal that the new one is to resemble
  Name<8> netName;  // out
  Le32 owner;       // the process that serves `link`
  Far<TermLink> link;
  Le16 result;  // out, as is all that follows; 0: installed
  Le16 rows;
  Le16 columns;
  Le16 maxData;  // the longest data stream, either way
  Colour colour;
  Highlight highlight;
  Reserved<26> reserved38;
};

static_assert(Record<EpiInstallArea> && sizeof(EpiInstallArea) == 64);
static_assert(offsetof(EpiInstallArea, link) == 24 && offsetof(EpiInstallArea, colour) == 36);

// Whether the monitor may start transactions on a terminal by itself.
enum class AtiState : std::uint16_t { on = 1, held = 2, ask = 3 };

struct EpiServiceArea {
  enum class Request : std::uint16_t { systemName = 0, atiState = 1 };

  static constexpr std::uint32_t kCommandFailed = 23;

  Le<Request> request;
  Name<8> systemName;  // out
  Name<4> termId;
  Le<AtiState> atiState;  // in: the state wanted; out: the state before
  Le32 cause;             // out; 0 or kCommandFailed
  Le32 response;          // out: of the last command
};

static_assert(Record<EpiServiceArea> && sizeof(EpiServiceArea) == 24 && offsetof(EpiServiceArea, cause) == 16);

}  // namespace kova
