// The verbs of the command language, with their numbers and where their options begin. Constant; any thread.
#pragma once

#include <span>

#include "cmdtools/syntax/options.h"
#include "common/command_code.h"

namespace kova::syntax {

// A verb with several forms has a row for each.
struct CmdVerb {
  Name<12> name;
  Command command;  // 0 for IGNORE, which is HANDLE without a label
  RowNumber firstRow;
};

std::span<const CmdVerb> CmdVerbTable();

// The first row with that number, or null.
const CmdVerb* findVerb(Command command);

// The flags of the options that `descriptor` gives the verb. It is EIB_OPTS, or the longer
// argument-flag text of a command that goes through the gateway.
PresenceFlags presenceFlags(const CmdVerb& verb, std::string_view descriptor);

}  // namespace kova::syntax
