/*
 * Serves a terminal in a window, or one that only prints, by means of the TERMWIN module. open()
 * loads the module and starts it, and run() passes each later request to the entry point found in
 * the request itself. The destructor uses that same entry to end the window, so the request given
 * to open() must outlive the device.
 */
#include <cstdio>
#include <stdexcept>

#include "common/scrn_desc.h"
#include "monitor/owner/device.h"
#include "platform/files/file.h"
#include "terminal/termwin/termwin.h"

namespace kova::owner {
namespace {

// Tried in this order when the operator names no terminal, so a second window normally becomes
// W002.
constexpr Name<4> kTerminals[] = {"W001", "W002", "W003", "W004"};

constexpr Hint kKeys[] = {
    {"Ctrl-F", "Show the whole screen"},
    {"Return", "Enter"},
    {"Esc", "Clear"},
    {"Ctrl-Q", "Leave"},
    {"Tab", "Next field"},
    {"F1-F12", "PF1 to PF12"},
    {"Shift-F1-F12", "PF13 to PF24"},
    {"Alt-1 to 3", "PA1 to PA3"},
    {"End", "Erase to end of field"},
    {"Alt-Space", "Window menu"},
};

// Here Return moves to the next line and Right Ctrl is Enter, so mainKeys() has to pair each list
// with the matching name for Enter.
constexpr Hint kBuiltInKeys[] = {
    {"Ctrl-F", "Show the whole screen"},
    {"Right Ctrl", "Enter"},
    {"Return", "Next line"},
    {"Esc", "Clear"},
    {"Ctrl-Q", "Leave"},
    {"Tab", "Next field"},
    {"F1-F12", "PF1 to PF12"},
    {"Alt-F1-F12", "PF13 to PF24"},
    {"Ctrl-F1 to F3", "PA1 to PA3"},
    {"End", "Erase to end of field"},
    {"Alt-Space", "Window menu"},
};

class WindowDevice : public Device {
 public:
  ~WindowDevice() override {
    // Null unless the window was started, so a failed open() sends no end request. The module is
    // still loaded here, because members are destroyed after this body.
    if (request_ == nullptr) return;
    request_->io.request = TerminalRequest::end;
    request_->windowEntry.get()(request_);
  }

  [[nodiscard]] std::span<const Name<4>> usualTerminals() const override { return kTerminals; }
  [[nodiscard]] KeyGuide mainKeys(bool builtIn) const override {
    return builtIn ? KeyGuide{"Right Ctrl", kBuiltInKeys} : KeyGuide{"Return", kKeys};
  }

  void open(TermReq& request, const resdefs::TerminalDefinition& definition) override {
    printer_ = definition.printer.text();
    const bool onlyPrints = isPrinter(definition.type);
    if (onlyPrints && os::isDevice(printer_)) printer_ += " (" + devicePath(printer_) + ")";

    module_ = loadModule("TERMWIN");
    // Looked up once and kept, so that interruptRead() is a plain call. It is null until open()
    // has run.
    interrupt_ = module_.entry<decltype(kova_termwin_interrupt)>("kova_termwin_interrupt");
    if (const std::int32_t code = module_.entry<decltype(_TERMWIN)>("_TERMWIN")(&request); code != 0) {
      // A negative code means that the module can describe the problem in words. A positive one is
      // shown as a number.
      if (code < 0) throw std::runtime_error(module_.entry<decltype(kova_termwin_problem)>("kova_termwin_problem")());
      throw std::runtime_error("the window did not start (code " + std::to_string(code) + "). Try again.");
    }
    // Set only after a successful start, since it tells the destructor that there is something to
    // end.
    request_ = &request;
    if (!onlyPrints) return;
    std::printf("Terminal %s prints on %s. Ctrl-C leaves.\n", std::string(request.eibTrmId.text()).c_str(),
                printer_.c_str());
    std::fflush(stdout);
  }

  void run(TermReq& request) override {
    request.windowEntry.get()(&request);
    // The module reports a printer failure through a special value in the handle field, so it is
    // looked at after every request.
    const bool printerFailed = request.io.screen.get()->printHandle == ScrnDesc::kPrinterFailed;
    // The exchange is reached only on a failure, so the first one is reported and later ones stay
    // quiet.
    if (!printerFailed || std::exchange(warned_, true)) return;
    std::fprintf(stderr, "kova: cannot print on %s. Check [devices] in kova.toml, and start the terminal again.\n",
                 printer_.empty() ? "a terminal that names no printer" : printer_.c_str());
  }

  void interruptRead() override { interrupt_(); }

 private:
  os::Module module_;
  void (*interrupt_)() = nullptr;
  TermReq* request_ = nullptr;
  std::string printer_;
  bool warned_ = false;
};

}  // namespace

std::unique_ptr<Device> makeWindow() { return std::make_unique<WindowDevice>(); }

}  // namespace kova::owner
