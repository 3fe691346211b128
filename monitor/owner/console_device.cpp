#include <stdexcept>

#include "monitor/owner/device.h"
#include "platform/console/console.h"
#include "platform/files/module.h"
#include "terminal/consterm/consterm.h"

namespace kova::owner {
namespace {

class ConsoleDevice : public Device {
 public:
  ~ConsoleDevice() override {
    if (close_ != nullptr) close_();
  }

  void open(TermReq&, const resdefs::TerminalDefinition& definition) override {
    const os::Module console = load("kovaconsole");
    const os::Module terminal = load("CONSTERM");
    run_ = terminal.entry<decltype(CONSTERM)>("CONSTERM");
    interrupt_ = console.entry<decltype(os::kova_console_interrupt)>("kova_console_interrupt");

    const os::ConsoleOptions options{definition.rows, definition.columns, definition.codePage};
    const char* problem = console.entry<decltype(os::kova_console_open)>("kova_console_open")(&options);
    if (problem != nullptr) throw std::runtime_error(problem);
    close_ = console.entry<decltype(os::kova_console_close)>("kova_console_close");
  }

  void run(TermReq& request) override { run_(&request); }
  void interruptRead() override { interrupt_(); }

 private:
  // Both modules are built so that they are never unloaded, since each leaves a thread behind.
  static os::Module load(std::string_view name) {
    os::Module module;
    if (module.load(name) != Status::ok) {
      throw std::runtime_error("cannot load " + std::string(name) + ": " + module.problem() + ". Run make again.");
    }
    return module;
  }

  decltype(CONSTERM)* run_ = nullptr;
  void (*interrupt_)() = nullptr;
  void (*close_)() = nullptr;
};

}  // namespace

std::unique_ptr<Device> makeConsole() { return std::make_unique<ConsoleDevice>(); }

}  // namespace kova::owner
