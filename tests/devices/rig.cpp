/*
 * Runs a terminal module inside the test's own process, in the place of the monitor's terminal
 * owner. One of the use functions loads a module and stores in call_ how to enter it; run() and
 * ask() then fill in the request and go through call_, so a use function has to come first. The
 * module works on memory lent from the rig's members, which is where its answers are found
 * afterwards. What has to be undone at the end is kept in end_, while log() and traces() hand out
 * what has been gathered since they were last called.
 */
#include "tests/devices/rig.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "common/global_area.h"
#include "common/log_element.h"
#include "common/system_names.h"
#include "platform/base/text.h"
#include "platform/console/console.h"
#include "platform/ipc/memory.h"
#include "platform/serial/serial.h"
#include "terminal/consterm/consterm.h"
#include "terminal/serterm/serterm.h"
#include "terminal/termwin/termwin.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

std::string hexOf(ConstBytes bytes) {
  std::string text;
  for (const Byte byte : bytes) text += hexDigits(byte, 2);
  return text;
}

os::Module loaded(std::string_view name) {
  os::Module module;
  if (module.load(name) != Status::ok) throw std::runtime_error(module.problem());
  return module;
}

}  // namespace

void mapDevices(std::string_view printer) {
  writeFile(workPath("kova.toml"), "[devices]\nCOM1 = 'port'\nLPT1 = '" + std::string(printer) + "'\n");
}

// The request gets the addresses that the loans give, not those of the members themselves. The
// loans are members too, so they last as long as the rig does.
Rig::Rig(const ScrnDesc& header) : storage_(header) {
  record().terminalName = request.eibTrmId = "X001";
  record().printDevice = "LPT1\0";
  request.terminal = entryLoan_.address<TerminalEntry>();
  request.taskArea = taskAreaLoan_.address<QrnTaskArea>();
  io().buffer = bufferLoan_.address();
  io().screen = screenLoan_.address<ScrnDesc>();
}

// This runs before any member is destroyed, so the module is still loaded when the window terminal
// is sent its 'E'.
Rig::~Rig() {
  if (end_) end_();
}

void Rig::useConsole(int terminal) {
  module_ = loaded("CONSTERM");
  // Text that the test has buffered would otherwise come out on the terminal once the descriptor
  // is swapped.
  std::fflush(stdout);
  // The way back is stored before the descriptors are changed, so the test gets its own output
  // again even if opening the console throws below.
  end_ = [ownOutput = dup(STDOUT_FILENO)] {
    // The console is closed and the buffer flushed while stdout is still the terminal, so that the
    // last of its output does not land in the test's own.
    os::kova_console_close();
    std::fflush(stdout);
    dup2(ownOutput, STDOUT_FILENO);
  };
  dup2(terminal, STDIN_FILENO);
  dup2(terminal, STDOUT_FILENO);
  setenv("TERM", "xterm", 1);
  // Size and code page are read at this point, so a test that wants others must set them before
  // the call.
  const os::ConsoleOptions options{record().rows, record().columns, entry.codePage};
  if (const char* problem = os::kova_console_open(&options)) throw std::runtime_error(problem);
  call_ = [this] { module_.entry<decltype(CONSTERM)>("CONSTERM")(&request); };
}

void Rig::useSerialLine(std::uint32_t speed) {
  module_ = loaded("SERTERM");
  record().portName = "COM1\0";
  record().lineSpeed = speed;
  // The port is opened through the loaded module, and its handle is left in the record, which goes
  // with each request.
  const auto open = module_.entry<decltype(os::kova_port_open)>("kova_port_open");
  if (open("COM1", speed, &record().portHandle) != Status::ok) throw std::runtime_error("COM1 does not open");
  call_ = [this] { module_.entry<decltype(SERTERM)>("SERTERM")(&request); };
}

std::int32_t Rig::useWindow() {
  module_ = loaded("TERMWIN");
  // This call only starts the terminal. Later requests go through windowEntry, which is empty
  // after a failed start; end_ is then left unset, so that the destructor does not call it.
  const std::int32_t started = module_.entry<decltype(_TERMWIN)>("_TERMWIN")(&request);
  call_ = [this] { result = request.windowEntry.get()(nullptr); };
  if (started == 0) end_ = [this] { ask('E'); };
  return started;
}

std::string Rig::run(TerminalCommand command, std::string_view data, char control) {
  io().command = command;
  io().control = control;
  // The text is copied into the string's existing storage, which must not move since it has been
  // lent out. Anything beyond its 8192 bytes is cut off.
  io().length = static_cast<std::uint16_t>(data.copy(buffer_.data(), buffer_.size()));
  io().maxLength = static_cast<std::uint16_t>(buffer_.size());
  ask('D');
  return buffer_.substr(0, io().length);
}

void Rig::ask(char letter) {
  // The letter is set anew for each call because the module can change it: after an 'X' the window
  // terminal leaves TerminalRequest::run here.
  io().request = TerminalRequest{letter};
  call_();
}

std::vector<std::string> Rig::log() {
  std::vector<std::string> lines;
  // Without waiting, the loop ends as soon as the queue is empty, so only messages already sent
  // are returned. Each element carries a shared block, which is taken over here.
  while (const auto element = logQueue_.read(os::kNoWait)) {
    lines.emplace_back(os::SharedBlock::acceptGift(element->data)->as<StartupLogElement>()->line.text());
  }
  return lines;
}

// Must be called before traces(), which reads the table made here. The count of entries taken
// starts again at 0 because the table is a new one.
void Rig::traceEverything() {
  traceOwner_.emplace(*TraceOwner::create(TraceOwner::kMaxSlots));
  global_.emplace(*os::SharedBlock::create(kGlobalAreaName, sizeof(QrnGlobalArea)));
  global_->as<QrnGlobalArea>()->traceClassMask = trace_class::kAll;
  taskArea_.global = global_->address<QrnGlobalArea>();
  taskArea_.traceTable = traceOwner_->address();
  tracesTaken_ = 0;
}

std::vector<std::string> Rig::traces() {
  std::vector<std::string> lines;
  const std::vector<QrnTraceRecord> entries = traceEntries(traceOwner_->address());
  // Entries that were returned earlier are skipped by their number: after 5 have been taken, the
  // next call starts at the sixth. The two halves of the data are joined without a space between
  // them.
  for (const QrnTraceRecord& entry : std::span(entries).subspan(tracesTaken_)) {
    lines.push_back(std::string(entry.traceId.text()) + ' ' + std::to_string(entry.taskNumber.value()) + ' ' +
                    hexOf(bytesOf(entry.traceClass)) + ' ' + hexOf(bytesOf(entry.data1)) + hexOf(bytesOf(entry.data2)));
  }
  tracesTaken_ = entries.size();
  return lines;
}

}  // namespace kova::test
