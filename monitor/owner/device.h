// What the owner of a terminal needs of the thing that shows it. A device loads its module only when it
// is opened, so that the program has no library in it that it does not use.
#pragma once

#include <memory>

#include "common/command_block.h"
#include "common/resdefs/terminal_definitions.h"

namespace kova::owner {

// The destructor gives back whatever open() took over.
class Device {
 public:
  virtual ~Device() = default;

  // The request, with its screen record and terminal entry, stays where it is for the device's life.
  // Throws std::runtime_error with what went wrong and what to do.
  virtual void open(TermReq& request, const resdefs::TerminalDefinition& definition) = 0;

  // Hands the request to the terminal module.
  virtual void run(TermReq& request) = 0;

  // Called from another thread once the screen record asks for a stop: makes a read notice that now, and not
  // at the end of its round. The read may not have begun yet.
  virtual void interruptRead() = 0;
};

// The terminal that the program was started in.
std::unique_ptr<Device> makeConsole();

}  // namespace kova::owner
