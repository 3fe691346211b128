// The communication area with which the owner of a defined terminal asks QRNTCPIN to install it, and gets
// back what it needs to show it. A plain value; any thread.
#pragma once

#include "common/epi_areas.h"
#include "common/resdefs/terminal_definitions.h"

namespace kova {

struct OwnerInstallArea {
  EpiInstallArea request;                  // of function `ownedTerminal`
  resdefs::TerminalDefinition definition;  // out
  resdefs::KeyboardDefinition keyboard;    // out; all zeros when the terminal has none
};

static_assert(Record<OwnerInstallArea> && sizeof(OwnerInstallArea) == 64 + 2 * 592);

}  // namespace kova
