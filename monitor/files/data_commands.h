// What the commands on files and on queues have in common. The task's own thread only.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "common/cvda.h"
#include "monitor/core/command_table.h"
#include "monitor/core/lent_buffer.h"
#include "platform/filemgr/keyed_file.h"

namespace kova::monitor {

inline constexpr Name<4> kAbendDeadlock = "AFCF";

// Ends a command with a condition, from however deep in its handler.
struct Refused {
  Condition condition;
};

inline void refuseUnless(bool acceptable, Condition otherwise) {
  if (!acceptable) throw Refused{otherwise};
}

// The handler with Refused turned into its response, and SYSIDERR for a SYSID other than this system's.
CommandTable::Handler localCommand(CommandTable::Handler handler);

// The same for INQUIRE and SET, which take no SYSID.
CommandTable::Handler refusable(CommandTable::Handler handler);

// Refuses or abends unless the record file manager did as it was asked. `what` names the file for the log.
void check(Task& task, filemgr::FileStatus status, std::string_view what);

// Gives a record to INTO, or through `lent` to SET, and its length to LENGTH.
Response deliverRecord(const Request& request, ConstBytes record, LentBuffer& lent);

// A choice that a SET command makes with a keyword, or with a CVDA in the slot of the same position.
using Keywords = std::initializer_list<std::pair<char, Cvda>>;
std::optional<Cvda> choiceAt(const Request& request, Slot slot, Keywords keywords);

inline void giveCvda(const Request& request, Slot slot, Cvda value) { request.operand<Be<Cvda>>(slot) = value; }

}  // namespace kova::monitor
