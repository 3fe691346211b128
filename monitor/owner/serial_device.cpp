/*
 * Serves a terminal on a serial line by means of the SERTERM module. open() checks the definition,
 * loads the module and opens the port, and run() then enters the module once for each request. The
 * port's handle lives in the terminal's screen record, which is where the destructor looks for it.
 */
#include <cstdio>
#include <stdexcept>

#include "common/scrn_desc.h"
#include "monitor/owner/device.h"
#include "platform/gate/os32gate.h"
#include "platform/serial/serial.h"
#include "terminal/serterm/serterm.h"

namespace kova::owner {
namespace {

// With one usual terminal, Link::install() reports a busy S001 by name and tries nothing else.
constexpr Name<4> kTerminals[] = {"S001"};

constexpr Hint kKeys[] = {
    {"Return", "Enter"},
    {"Esc", "Clear"},
    {"Tab", "Next field"},
    {"F1-F12", "PF1 to PF12"},
    {"Shift-F1-F12", "PF13 to PF24"},
    {"Ctrl-F1-F3", "PA1 to PA3"},
};

// A display sends Ctrl-J as a line feed.
constexpr Hint kBuiltInKeys[] = {
    {"Ctrl-J", "Enter"},   {"Return", "Next line"},   {"Esc", "Clear"},
    {"Tab", "Next field"}, {"F1-F12", "PF1 to PF12"}, {"Ctrl-F1-F3", "PA1 to PA3"},
};

class SerialDevice : public Device {
 public:
  // The module may have opened the port anew.
  ~SerialDevice() override {
    // The handle is read from the record at this moment and not from a copy made in open(). The
    // pointer is null if open() was never called.
    if (screen_ != nullptr) gate::__Dos32Close(screen_->portHandle);
  }

  [[nodiscard]] std::span<const Name<4>> usualTerminals() const override { return kTerminals; }
  [[nodiscard]] KeyGuide mainKeys(bool builtIn) const override {
    return builtIn ? KeyGuide{"Ctrl-J", kBuiltInKeys} : KeyGuide{"Return", kKeys};
  }

  void open(TermReq& request, const resdefs::TerminalDefinition&) override {
    screen_ = request.io.screen.get();
    const std::string terminal(request.eibTrmId.text());
    const std::string port(screen_->portName.text());
    // Both are needed for opening the port, so a definition that lacks either is refused before a
    // module is loaded.
    if (port.empty() || screen_->lineSpeed == 0) {
      throw std::runtime_error("terminal " + terminal +
                               " has no serial port and speed. Set them with CEDA, or use S001.");
    }
    const std::string where = port + " (" + devicePath(port) + ")";
    // Kept in a member because run() calls into it later. The port module is needed only while
    // open() runs, so a local holds it.
    module_ = loadModule("SERTERM");
    const os::Module ports = loadModule("kovaserial");
    const auto openPort = ports.entry<decltype(os::kova_port_open)>("kova_port_open");
    // The handle is written straight into the screen record, the same field that the destructor
    // closes.
    if (const Status status = openPort(port.c_str(), screen_->lineSpeed, &screen_->portHandle); status != Status::ok) {
      throw std::runtime_error("cannot open " + where + " as a serial port (code " + std::to_string(codeOf(status)) +
                               "). Check the path in kova.toml, and that you may read and write it.");
    }
    std::printf("Terminal %s is on %s. The monitor's log tells what answers there. Ctrl-C leaves.\n", terminal.c_str(),
                where.c_str());
    // Output to a pipe or file is buffered, and the message should appear before the session
    // starts rather than at its end.
    std::fflush(stdout);
  }

  void run(TermReq& request) override { module_.entry<decltype(SERTERM)>("SERTERM")(&request); }

  // A read looks at the screen record at least once a second.
  void interruptRead() override {}

 private:
  os::Module module_;
  ScrnDesc* screen_ = nullptr;
};

}  // namespace

std::unique_ptr<Device> makeSerialLine() { return std::make_unique<SerialDevice>(); }

}  // namespace kova::owner
