// What the owner of a terminal gives a terminal module, for tests that call a module themselves.
#pragma once

#include <functional>
#include <string>

#include "common/command_block.h"
#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "common/trace_access.h"
#include "platform/files/module.h"
#include "terminal/model/screen.h"

namespace kova::test {

// Sets [devices] in kova.toml: COM1 is "port" in the work directory, and LPT1 is "printed.txt".
void mapDevices(std::string_view printer = "printed.txt");

class Rig {
 public:
  explicit Rig(const ScrnDesc& header = model::ScreenStorage::display(24, 80));
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
  ~Rig();

  // The first two throw when the module does not start; the third gives what _TERMWIN does.
  void useConsole(int terminal);
  void useSerialLine(std::uint32_t speed = 9600);
  std::int32_t useWindow();

  // Gives what the buffer holds afterwards.
  std::string run(TerminalCommand command, std::string_view data = {}, char control = ' ');
  void ask(char letter);

  // The lines that have been logged since the last call.
  std::vector<std::string> log();

  // From here on every trace point is written, as a monitor writes them when all are switched on.
  void traceEverything();
  // Those written since the last call, each as its id, task number, class and the eight bytes of its data in hex.
  std::vector<std::string> traces();

  [[nodiscard]] TerminalIo& io() { return request.io; }
  [[nodiscard]] ScrnDesc& record() { return storage_.record(); }

  TermReq request{};
  TerminalEntry entry{.type = TerminalType::video, .codePage = 850};
  std::int32_t result = 0;  // of the window terminal's last request

 private:
  model::ScreenStorage storage_;
  std::string buffer_ = std::string(8192, '\0');
  os::Queue logQueue_ = *os::Queue::create();
  QrnTaskArea taskArea_{.logQueue = logQueue_.handle(), .logProcess = os::currentProcess()};
  Loan screenLoan_{ConstBytes(storage_.bytes())};
  Loan bufferLoan_{asBytes(buffer_)};
  Loan entryLoan_{ConstBytes(bytesOf(entry))};
  Loan taskAreaLoan_{ConstBytes(bytesOf(taskArea_))};
  std::optional<TraceOwner> traceOwner_;
  std::optional<os::SharedBlock> global_;
  std::size_t tracesTaken_ = 0;
  os::Module module_;
  std::function<void()> call_;
  std::function<void()> end_;
};

}  // namespace kova::test
