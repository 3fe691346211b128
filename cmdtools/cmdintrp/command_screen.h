// The command display: a line for each option, with its value. Used on the task's own thread.
#pragma once

#include "cmdtools/cmdintrp/frame.h"
#include "cmdtools/cmdintrp/listings.h"
#include "maps/cmdintrp.h"

namespace kova::interp {

// The status and message lines of a command that has been checked and not run.
Captions captionsOf(const ParsedCommand& command);

class OptionView {
 public:
  void show(maps::CommandScreen& map, ParsedCommand& command, Notation notation);

  // Stores what was typed over the values that are variables. False when nothing was typed.
  bool take(const maps::CommandScreen& map, ParsedCommand& command, Notation notation, MessageList& messages) const;

  void back();
  void forward();

 private:
  std::size_t listTop_ = 0;
  bool moreBelow_ = false;
};

}  // namespace kova::interp
