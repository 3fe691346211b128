/*
 * Builds the records that a terminal module works on from the installed definition, and turns each
 * 3270 command into one run of the device. run() copies the data into the one buffer, which also
 * receives the reply, so input() has to copy a reply out before the next command. The request
 * points into this object through the loans, and stopReading() is the one call meant for another
 * thread.
 */
#include "monitor/owner/display.h"

#include "platform/base/text.h"

namespace kova::owner {
namespace {

using resdefs::TerminalDefinition;

// "COM1" fills four bytes; the fifth keeps its zero and ends the string for a reader that expects
// one.
Name<5> zeroEnded(Name<4> name) {
  Name<5> ended{};
  copyBytes(bytesOf(ended), asBytes(name.text()));
  return ended;
}

// Row 24 becomes 23. 0 stays 0, where subtracting would wrap round to 65535.
std::uint16_t countedFromZero(std::uint16_t number) { return number == 0 ? 0 : number - 1; }

ScrnDesc screenOf(const TerminalDefinition& definition) {
  ScrnDesc screen = model::ScreenStorage::display(definition.rows, definition.columns, definition.colour.isOn(),
                                                  definition.highlight.isOn());
  screen.statusRow = countedFromZero(definition.statusRow);
  screen.statusColumn = countedFromZero(definition.statusColumn);
  screen.statusLength = definition.statusLength;
  screen.terminalName = Name<4>(definition.key.name);
  if (definition.upperCase.isOn()) screen.folding = ScrnDesc::Folding::upperCase;
  if (isPrinter(definition.type)) screen.medium = ScrnDesc::Medium::printer;
  screen.printDevice = zeroEnded(definition.printer);
  screen.portName = zeroEnded(definition.serialPort);
  // A speed that is blank or not a number becomes 0.
  screen.lineSpeed = static_cast<std::uint32_t>(parseUnsigned(trimmed(definition.lineSpeed.text())).value_or(0));
  return screen;
}

// The monitor's own entry lies in its process; the modules need only these fields of it.
TerminalEntry entryOf(const TerminalDefinition& definition) {
  return {.termId = Name<4>(definition.key.name),
          .kind = EntryKind::terminal,
          .type = definition.type,
          .codePage = definition.codePage,
          .replyMode = ReplyMode::extendedField};
}

}  // namespace

std::string Input::stream() const {
  std::string bytes(1, static_cast<char>(aid));
  // Clear sends no cursor and no data, so its stream is one byte long.
  if (aid != Aid::clear) bytes.append(asText(stream::encodeAddress(cursor))).append(data);
  return bytes;
}

Display::Display(std::unique_ptr<Device> device, const OwnerInstallArea& installed, const QrnTaskArea& taskArea)
    : storage_(screenOf(installed.definition)),
      entry_(entryOf(installed.definition)),
      taskArea_(taskArea),
      device_(std::move(device)),
      hasOwnKeys_(installed.keyboard.key.kind == resdefs::Kind::keyboard) {
  request_.terminal = entryLoan_.address<TerminalEntry>();
  request_.taskArea = taskAreaLoan_.address<QrnTaskArea>();
  request_.eibTrmId = entry_.termId;
  request_.eibTaskN = Packed<4>(0);
  request_.io.buffer = bufferLoan_.address();
  request_.io.screen = screenLoan_.address<ScrnDesc>();
  // The request must be complete by now, since the device may keep its address. device_ is
  // declared after the records and loans, so it is destroyed while they still exist.
  device_->open(request_, installed.definition);
  if (hasOwnKeys_) run(TerminalCommand::loadKeys, bytesOf(installed.keyboard.keys));
}

bool Display::run(TerminalCommand command, ConstBytes data) {
  TerminalIo& io = request_.io;
  io.request = TerminalRequest::run;
  io.command = command;
  // The buffer holds 65535 bytes, so the count fits in 16 bits.
  io.length = static_cast<std::uint16_t>(copyBytes(buffer_, data));
  io.maxLength = kBufferSize;
  device_->run(request_);
  // A module that fails puts another command in this field, so an unchanged one means success.
  return io.command == command;
}

void Display::write(TerminalCommand command, char control, ConstBytes orders) {
  request_.io.control = control;
  // A terminal has one size, and not every module knows the command for the other.
  run(command == TerminalCommand::eraseWriteAlternate ? TerminalCommand::eraseWrite : command, orders);
}

std::optional<Input> Display::readModified() {
  // Cleared first, so that a read that ends without a key is not taken for the key before it.
  request_.io.setAid(Aid::absent);
  if (!run(TerminalCommand::readModified) || request_.io.aid() == Aid::absent) return std::nullopt;
  // Kept for readBuffer(), which waits for no key and reports the last one.
  lastAid_ = request_.io.aid();
  return input(lastAid_);
}

Input Display::readBuffer() {
  // The task waits for a reply even when the read fails, so it gets one without data.
  if (!run(TerminalCommand::readBuffer)) request_.io.length = 0;
  return input(lastAid_);
}

Input Display::input(Aid aid) const {
  // The module counts the cursor from 0 and Input from 1, so 0 becomes 1.
  return {aid, request_.io.cursor + 1U, std::string(asText(slice<const Byte>(buffer_, 0, request_.io.length)))};
}

void Display::stopReading(bool stop) {
  // The request for a stop goes first, so that the interrupted read finds it when it looks.
  storage_.record().requestStop(stop);
  if (stop) device_->interruptRead();
}

}  // namespace kova::owner
