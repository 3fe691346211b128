/*
 * Binds the console library and the terminal module at run time and runs terminal requests through
 * them. open() looks up the entry points, has the console opened with the definition's size and
 * code page, and keeps the addresses that the other methods call. It must therefore have succeeded
 * before run() or interruptRead(); the destructor alone allows for a device that was not opened.
 */
#include <stdexcept>

#include "monitor/owner/device.h"
#include "platform/console/console.h"
#include "terminal/consterm/consterm.h"

namespace kova::owner {
namespace {

constexpr Name<4> kTerminals[] = {"T001", "T002", "T003", "T004"};

constexpr Hint kKeys[] = {
    {"Return", "Enter"},          {"Esc", "Clear"},
    {"Ctrl-C", "Leave"},          {"Tab", "Next field"},
    {"F1-F12", "PF1 to PF12"},    {"Shift-F1-F12", "PF13 to PF24"},
    {"Alt-1 to 3", "PA1 to PA3"}, {"End", "Erase to end of field"},
};

// Return differs between the two tables: here it moves to the next line and Ctrl-J sends Enter,
// while in kKeys Return itself sends Enter.
constexpr Hint kBuiltInKeys[] = {
    {"Ctrl-J", "Enter"},
    {"Return", "Next line"},
    {"Esc", "Clear"},
    {"Ctrl-C", "Leave"},
    {"Tab", "Next field"},
    {"F1-F12", "PF1 to PF12"},
    {"Alt-F1-F12", "PF13 to PF24"},
    {"Ctrl-F1 to F3", "PA1 to PA3"},
    {"End", "Erase to end of field"},
};

class ConsoleDevice : public Device {
 public:
  ~ConsoleDevice() override {
    if (close_ != nullptr) close_();
  }

  [[nodiscard]] std::span<const Name<4>> usualTerminals() const override { return kTerminals; }
  [[nodiscard]] KeyGuide mainKeys(bool builtIn) const override {
    return builtIn ? KeyGuide{"Ctrl-J", kBuiltInKeys} : KeyGuide{"Return", kKeys};
  }

  // Both modules are built so that they are never unloaded, since each leaves a thread behind.
  void open(TermReq&, const resdefs::TerminalDefinition& definition) override {
    // The module objects end with this call and only addresses taken from them are kept, which
    // works because the modules stay loaded.
    const os::Module console = loadModule("kovaconsole");
    const os::Module terminal = loadModule("CONSTERM");
    run_ = terminal.entry<decltype(CONSTERM)>("CONSTERM");
    interrupt_ = console.entry<decltype(os::kova_console_interrupt)>("kova_console_interrupt");

    const os::ConsoleOptions options{definition.rows, definition.columns, definition.codePage};
    const char* problem = console.entry<decltype(os::kova_console_open)>("kova_console_open")(&options);
    if (problem != nullptr) throw std::runtime_error(problem);
    // Taken only after the console has opened, so that after a failure the destructor has nothing
    // to close.
    close_ = console.entry<decltype(os::kova_console_close)>("kova_console_close");
  }

  void run(TermReq& request) override { run_(&request); }
  void interruptRead() override { interrupt_(); }

 private:
  decltype(CONSTERM)* run_ = nullptr;
  void (*interrupt_)() = nullptr;
  void (*close_)() = nullptr;
};

}  // namespace

std::unique_ptr<Device> makeConsole() { return std::make_unique<ConsoleDevice>(); }

}  // namespace kova::owner
