#include "monitor/terminal/dialogue.h"

#include "monitor/core/monitor.h"
#include "monitor/terminal/screen_copy.h"
#include "platform/base/text.h"
#include "terminal/stream/builder.h"

namespace kova::monitor {
namespace {

constexpr MessageId kAbended = "QRN9002E";

constexpr char kFreeKeyboard = stream::encodeSixBits(stream::wcc::kFreeKeyboard);

// ASSIGN TERMCODE is the device and its model; ASSIGN FCI says that the facility is a terminal.
constexpr Byte kDisplayCode = 0x91;
constexpr Byte kPrinterCode = 0x93;
constexpr Byte kModel = '2';
constexpr Byte kTerminalFacility = 0x01;

// The rest of the screen is one input field, so that a transaction code can be typed straight away.
Write noticeScreen(std::string_view line, const ScreenFormat& format) {
  stream::Builder screen(format.columns);
  if (format.columns > 2) {
    screen.at(format.rows, 1)
        .field(stream::attribute::kAutoskip | stream::attribute::kBright,
               format.colour ? Colour::red : Colour::standard)
        .text(padded(line, format.columns - 2))
        .field(0);
  }
  return {TerminalCommand::eraseWrite, kFreeKeyboard, screen.at(1).cursor().string()};
}

}  // namespace

Dialogue::Dialogue(Terminal& terminal, std::shared_ptr<Link> link, const resdefs::TerminalDefinition& definition,
                   std::optional<Input> input)
    : terminal_(terminal),
      link_(std::move(link)),
      described_{definition},
      format_{definition.rows, definition.columns, definition.colour.isOn(), definition.highlight.isOn()},
      startedByInput_(input.has_value()),
      unread_(std::move(input)),
      keyboardLocked_(startedByInput_) {}

void Dialogue::bind(Task& task) {
  task_ = &task;
  task.block().terminal = terminal_.entry();
  task.block().eibTrmId = described_.termId();
}

void Dialogue::attach(Task& task) {
  bind(task);
  if (unread_) showKey(*unread_);
  terminal_.taskBegins(task);
  link_->serve(task.block());
  if (!link_->announce(TermEventKind::taskStarted)) task.cancel(kAbendTerminalLost);
}

void Dialogue::detach(Task& task) {
  if (const auto code = task.abendCode()) leaveNotice(messageRequest(kAbended, task.tranId().text(), code->text()));
  using enum Terminal::Screen;
  terminal_.taskEnds(task, startedByInput_,
                     notice_       ? notice
                     : hasWritten_ ? written
                                   : untouched,
                     moveCursorBelowFarewell());

  chooseLastWrite();
  uncover();
  if (held_ && !link_->ownerIsGone()) link_->write(*held_);
  link_->announce(TermEventKind::taskEnded);
  terminal_.comeFree();
}

// A person who typed the next code over a task's last words would send what is left of them along with it.
// Returns those words; nothing when the last write is anything but plain text, or a program is to read the answer.
std::string Dialogue::moveCursorBelowFarewell() {
  const resdefs::TerminalDefinition& definition = described_.definition;
  const bool personTypesCode = !link_->isPseudoTerminal() && !isPrinter(definition.type) && !task_->next &&
                               definition.permanentTransaction.empty();
  if (!personTypesCode || notice_ || !held_ || held_->command != TerminalCommand::eraseWrite) return {};

  std::string text = held_->orders;
  const auto rowsTaken = static_cast<unsigned>((text.size() + format_.columns - 1) / format_.columns);
  const bool plain = std::ranges::all_of(asBytes(text), [](Byte character) { return character >= ' '; });
  if (!plain || trimmed(text).empty() || rowsTaken >= format_.rows) return {};

  held_->orders += stream::Builder(format_.columns).at(rowsTaken + 1, 1).cursor().string();
  if (copy_) copy_->apply(*held_);
  return text;
}

void Dialogue::chooseLastWrite() {
  Monitor& monitor = task_->monitor();
  if (notice_) {
    monitor.formatMessage(*notice_);
    const std::string_view line = notice_->succeeded() ? notice_->reply.line() : notice_->msgId.view();
    held_ = noticeScreen(line, format_);
    if (copy_) copy_->apply(*held_);
  } else if (!held_ && keyboardLocked_ && link_->isPseudoTerminal()) {
    // Any other owner frees the keyboard by itself when it hears of the task's end.
    held_ = Write{.control = kFreeKeyboard};
  }
}

void Dialogue::keepCopyIn(std::shared_ptr<ScreenCopy> copy) {
  copy_ = std::move(copy);
  if (unread_) copy_->apply(*unread_);
}

void Dialogue::uncover() {
  if (copy_ && std::exchange(copy_->covered, false)) held_ = copy_->image(held_ ? held_->control : kFreeKeyboard);
}

void Dialogue::send(Write write) {
  if (!copy_ || !copy_->covered) flush();
  if (copy_) copy_->apply(write);
  unread_.reset();
  held_ = std::move(write);
  hasWritten_ = true;
}

void Dialogue::flush() {
  uncover();
  const std::optional<Write> write = std::exchange(held_, std::nullopt);
  if (!write) return;
  if (!transmit(*write)) abandon();
  if ((stream::decodeSixBits(static_cast<Byte>(write->control)) & stream::wcc::kFreeKeyboard) != 0)
    keyboardLocked_ = false;
}

void Dialogue::print(char control) {
  flush();
  if (!transmit({.command = TerminalCommand::write, .control = control})) abandon();
}

std::string Dialogue::receive(Case letters) {
  Input input = unread_ ? *std::exchange(unread_, std::nullopt) : read(TerminalCommand::readModified);
  keyboardLocked_ = true;
  showKey(input);
  if (letters == Case::asDefined && described_.definition.upperCase.isOn()) upperCaseText(input.data);
  return std::move(input.data);
}

void Dialogue::keepRest(std::string data) {
  unread_ = Input{task_->block().eibAid, task_->block().eibCPosn, std::move(data)};
}

std::string Dialogue::readBuffer() {
  Input input = read(TerminalCommand::readBuffer);
  showKey(input);
  return std::move(input.data);
}

Input Dialogue::read(TerminalCommand command) {
  flush();
  const auto idle = task_->idle();
  std::optional<Input> input = fetch(command);
  if (!input) abandon();
  if (copy_ && command != TerminalCommand::readBuffer) copy_->apply(*input);
  return std::move(*input);
}

// No abend exit may take the task up again: it could only fail in the same way.
void Dialogue::abandon() {
  task_->throwIfCancelled();
  task_->cancel(kAbendTerminalLost);
  throw Abend{kAbendTerminalLost, "its terminal is gone"};
}

void Dialogue::showKey(const Input& input) {
  task_->block().eibAid = input.aid == Aid::absent ? Aid::none : input.aid;
  task_->block().eibCPosn = input.cursor;
}

bool Dialogue::assign(AssignItem item, Bytes value) {
  if (const std::optional<unsigned> number = halfword(item)) {
    copyBytes(value, bytesOf(Be16(static_cast<std::uint16_t>(*number))));
  } else if (const std::optional<bool> present = feature(item)) {
    fillBytes(value, *present ? 0xFF : 0);
  } else if (item == AssignItem::facility) {
    copyPadded(value, bytesOf(described_.termId()));
  } else if (item == AssignItem::netName) {
    copyPadded(value, bytesOf(described_.netName()));
  } else if (item == AssignItem::termCode) {
    copyBytes(value, std::array{isPrinter(described_.definition.type) ? kPrinterCode : kDisplayCode, kModel});
  } else if (item == AssignItem::fci) {
    fillBytes(value, kTerminalFacility);
  } else {
    return false;
  }
  return true;
}

std::optional<unsigned> Dialogue::halfword(AssignItem item) const {
  using enum AssignItem;
  switch (item) {
    case scrnHt: return format_.rows;
    case scrnWd: return format_.columns;
    case gChars: return described_.definition.characterSet;
    case gCodes: return described_.definition.codePage;
    case tctuaLeng: return 0;
    default: break;
  }
  if (!lastMap_) return std::nullopt;
  switch (item) {
    case mapLine:
    case mapColumn: return 1;
    case mapHeight: return lastMap_->rows;
    case mapWidth: return lastMap_->columns;
    default: return std::nullopt;
  }
}

std::optional<bool> Dialogue::feature(AssignItem item) const {
  using enum AssignItem;
  switch (item) {
    case color: return format_.colour;
    case hilight: return format_.highlight;
    case extDs: return format_.colour || format_.highlight;
    case sosi: return described_.definition.shiftMarkers.isOn();
    case bTrans:
    case katakana:
    case msrControl:
    case outline:
    case partns:
    case ps:
    case unattend:
    case validation: return false;
    default: return std::nullopt;
  }
}

}  // namespace kova::monitor
