// One terminal as its owner drives it: the records that a terminal module works on, and the 3270 commands
// as calls. One thread, but for stopReading().
#pragma once

#include <optional>
#include <string>

#include "common/owner_install.h"
#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "monitor/owner/device.h"
#include "terminal/model/screen.h"

namespace kova::owner {

// A reply as it travels to the monitor.
struct Input {
  Aid aid;
  stream::Position cursor;
  std::string data;

  // The AID alone after Clear; otherwise the cursor address and the data follow.
  [[nodiscard]] std::string stream() const;
};

class Display {
 public:
  // Opens the device and loads the terminal's key table.
  Display(std::unique_ptr<Device> device, const OwnerInstallArea& installed, const QrnTaskArea& taskArea);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  void write(TerminalCommand command, char control, ConstBytes orders);
  void eraseAllUnprotected() { run(TerminalCommand::eraseAllUnprotected); }
  void lockKeyboard() { run(TerminalCommand::showLocked); }

  // Waits for an attention key; nothing when the read was stopped or the device failed.
  std::optional<Input> readModified();
  Input readBuffer();

  // While this holds, a read gives up. Any thread.
  void stopReading(bool stop);

  [[nodiscard]] const Device& device() const { return *device_; }
  // False when the module has its built-in keys, since no keyboard was loaded.
  [[nodiscard]] bool hasOwnKeys() const { return hasOwnKeys_; }
  [[nodiscard]] model::Screen screen() { return model::Screen(storage_.record()); }

 private:
  static constexpr std::uint16_t kBufferSize = 0xFFFF;

  // False when the module reports a failure in the command's place.
  bool run(TerminalCommand command, ConstBytes data = {});
  [[nodiscard]] Input input(Aid aid) const;

  model::ScreenStorage storage_;
  TerminalEntry entry_;
  QrnTaskArea taskArea_;
  std::vector<Byte> buffer_ = std::vector<Byte>(kBufferSize);
  Loan screenLoan_{ConstBytes(storage_.bytes())};
  Loan entryLoan_{ConstBytes(bytesOf(entry_))};
  Loan taskAreaLoan_{ConstBytes(bytesOf(taskArea_))};
  Loan bufferLoan_{ConstBytes(buffer_)};
  TermReq request_{};
  Aid lastAid_ = Aid::none;
  std::unique_ptr<Device> device_;
  bool hasOwnKeys_;
};

}  // namespace kova::owner
