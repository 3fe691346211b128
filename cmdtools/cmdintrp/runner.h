// Runs a checked command on the interpreter's own task. Used on that task's thread.
#pragma once

#include "cmdtools/cmdcheck/check.h"
#include "cmdtools/cmdintrp/user_screen.h"

namespace kova::interp {

struct Outcome {
  enum class End : std::uint8_t { normal, abend, userProgramAbend };

  End end = End::normal;
  Name<4> abendCode{};
  WJXEIBLK snapshot;  // the interpreter's own commands overwrite the block itself

  [[nodiscard]] std::string responseLine() const;
};

// Leaves the answers in the command's arguments. Neither a condition nor an abend ends the conversation;
// after a RETURN, an XCTL or an ABEND CANCEL, though, this does not return.
Outcome run(command::Task& task, ParsedCommand& command, UserScreen& userScreen);

}  // namespace kova::interp
