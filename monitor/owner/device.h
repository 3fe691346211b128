// What the owner of a terminal needs of the thing that shows it. A device loads its module only when it
// is opened, so that the program has no library in it that it does not use.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "common/command_block.h"
#include "common/resdefs/terminal_definitions.h"
#include "platform/files/module.h"

namespace kova::owner {

// A key or a transaction code, and what it does.
struct Hint {
  std::string_view name;
  std::string_view meaning;
};

// What the first screen says of the keys: the one that sends Enter, and at most twelve others that matter.
struct KeyGuide {
  std::string_view enter;
  std::span<const Hint> keys;
};

// The destructor gives back whatever open() took over.
class Device {
 public:
  virtual ~Device() = default;

  // The starting definitions that are meant for this kind of device.
  [[nodiscard]] virtual std::span<const Name<4>> usualTerminals() const = 0;
  // For the first screen: the keys of the keyboard STANDARD, or the module's built-in keys, which a terminal
  // has when no keyboard was loaded for it.
  [[nodiscard]] virtual KeyGuide mainKeys(bool builtIn) const = 0;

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
// A window on the desktop.
std::unique_ptr<Device> makeWindow();
// An ASCII display on the serial port that the terminal's definition names.
std::unique_ptr<Device> makeSerialLine();

// These two throw std::runtime_error with what to do. The second gives the path of COM1, LPT1 and their like.
os::Module loadModule(std::string_view name);
std::string devicePath(std::string_view name);

}  // namespace kova::owner
