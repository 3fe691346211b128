/*
 * Serves one terminal: it applies the program's writes to the screen, answers its reads and
 * carries out the operator's keys. bind must succeed first, since the other operations work on the
 * request and the screen that it sets. A key either edits the screen or, through attention, leaves
 * an AID in the request and a read kind in the record, by which readModified later chooses what to
 * send. Printing, the alarm and the status line share the indicators and the display.
 */
#include "terminal/model/terminal.h"

#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "platform/base/text.h"
#include "terminal/model/reply.h"
#include "terminal/model/write.h"

namespace kova::model {
namespace {

using Activity = Indicators::Activity;
using ReadKind = ScrnDesc::ReadKind;

// The value of the request's function field that asks for double-byte fields to be marked in a reply.
constexpr std::uint16_t kMarkDoubleByteFields = 20;

// Where things stand in the status line.
constexpr std::size_t kShiftColumn = 41;
// Columns count from 0, as they index the string that statusLine builds.
constexpr std::size_t kCapsLockColumn = 42;
constexpr std::size_t kInsertColumn = 51;
constexpr char kUpArrow = '\x18';

}  // namespace

void Indicators::setShiftState(std::uint16_t state) {
  shift = (state & (os::shift::kLeft | os::shift::kRight)) != 0;
  capsLock = (state & os::shift::kCapsLock) != 0;
}

std::string_view Indicators::message() const {
  // The three texts are all eight characters long, so the message takes the same space in each
  // state.
  if (activity == Activity::locked) return "X SYSTEM";
  return activity == Activity::printing ? "X PRINT " : "        ";
}

bool Terminal::bind(TermReq& request) {
  // Only the address is kept, so the request has to live as long as the terminal works on it.
  request_ = &request;
  screen_ = Screen::bind(request.io.screen, dialect_);
  if (!screen_) return false;
  // The exchange marks the record as initialised and tells whether it was so before. Only a new
  // record is erased; binding again keeps what is on the screen.
  if (std::exchange(screen_->record().state, ScrnDesc::State::initialised) != ScrnDesc::State::initialised) {
    screen_->erase();
  }
  return true;
}

bool Terminal::write(bool erase) {
  const TerminalIo& io = request_->io;
  applyWrite(*screen_, erase, io.control, slice(io.buffer.reach(), 0, io.length));

  const unsigned control = stream::decodeSixBits(static_cast<Byte>(io.control));
  // The print comes after applyWrite, so the paper shows the new data. When no print is asked for,
  // the write counts as printed.
  const bool printed = (control & stream::wcc::kStartPrint) == 0 || print(PrintFormat::ofControl(*screen_, io.control));
  // The argument is true when the alarm bit is off, so the alarm sounds only when the bit is set.
  alarmUnless((control & stream::wcc::kAlarm) == 0);
  return printed;
}

void Terminal::readBuffer() {
  const TerminalEntry* entry = request_->terminal.get();
  const bool extendedForm = entry != nullptr && entry->replyMode == ReplyMode::extendedField;
  // The screen counts positions from 1 and the request from 0, so a cursor at position 81 is
  // reported as 80.
  request_->io.cursor = static_cast<std::uint16_t>(screen_->cursor() - 1);
  request_->io.length = static_cast<std::uint16_t>(model::readBuffer(*screen_, room(), extendedForm));
}

void Terminal::readModified() {
  TerminalIo& io = request_->io;
  // Takes the header's share off the request's own limit, so a second call on the same request
  // would take it off again. The minimum turns a limit below the header size into 0, where a plain
  // subtraction would wrap to a huge one.
  io.maxLength -= std::min<std::uint16_t>(io.maxLength, stream::kReplyHeaderSize);
  io.cursor = static_cast<std::uint16_t>(io.aid() == Aid::clear ? 0 : screen_->cursor() - 1);
  const bool mark = dialect_.extendedFields && request_->function == kMarkDoubleByteFields;
  io.length = static_cast<std::uint16_t>(model::readModified(*screen_, io.aid(), room(), mark));
}

bool Terminal::readIsAbandoned() const { return screen_->record().stopRequested() || stopsAtOnce(request_->taskArea); }

void Terminal::lockKeyboard() {
  indicators_.activity = Activity::locked;
  indicators_.insert = false;
}

// True means that the key ends the operator's input and a reply is due; false means that the
// operator goes on.
bool Terminal::perform(const KeyMapEntry& key) {
  switch (key.action) {
    case KeyAction::sendAid: return attention(key.aid, ReadKind::ordinary);
    case KeyAction::shortRead: return attention(key.aid, ReadKind::shortRead);
    case KeyAction::clear: screen_->erase(); return attention(key.aid, ReadKind::ordinary);
    case KeyAction::cursorSelect: return cursorSelect();
    default: edit(key.action); return false;
  }
}

bool Terminal::attention(char aid, ReadKind kind) {
  // A loaded table may give an attention key no AID, and there is no reply without one.
  if (aid == 0) return false;
  request_->io.control = aid;
  screen_->record().readKind = kind;
  lockKeyboard();
  return true;
}

bool Terminal::cursorSelect() {
  // A selection that finds nothing or only toggles a field leaves the keyboard open. Enter leads
  // to an ordinary reply with the data of the modified fields, while the light pen leads to their
  // addresses alone.
  const Selection selection = selectAtCursor(*screen_);
  if (selection == Selection::nothing || selection == Selection::toggled) return false;
  if (screen_->record().isDisplay()) display_.flash(*this, screen_->fieldOf(screen_->cursor()));
  if (selection == Selection::enter) return attention(static_cast<char>(Aid::enter), ReadKind::ordinary);
  return attention(static_cast<char>(Aid::lightPen), ReadKind::selectorPen);
}

void Terminal::edit(KeyAction action) {
  Screen& screen = *screen_;
  // Commands that can be refused report it as false, which sounds the alarm; moves and erasures
  // that cannot be refused return nothing.
  switch (action) {
    case KeyAction::right: return moveRight(screen);
    case KeyAction::left: return moveLeft(screen);
    case KeyAction::up: return moveUp(screen);
    case KeyAction::down: return moveDown(screen);
    case KeyAction::tab: return tab(screen);
    case KeyAction::backTab: return backTab(screen);
    case KeyAction::newLine: return newLine(screen);
    case KeyAction::home: return home(screen);
    case KeyAction::deleteCharacter: return alarmUnless(deleteCharacter(screen));
    case KeyAction::backspace: return alarmUnless(backspace(screen));
    case KeyAction::eraseToEndOfField: return alarmUnless(eraseToEndOfField(screen));
    case KeyAction::eraseInput: return eraseAllUnprotected(screen);
    case KeyAction::resetModified: return screen.resetAllModified();
    case KeyAction::mark: screen.record().working = ScrnDesc::Working::marked; return;
    case KeyAction::toggleInsert: indicators_.insert = !indicators_.insert; return;
    case KeyAction::print: print(PrintFormat::ofPrintKey(screen)); return;
    default: return;
  }
}

// A reply would carry a control character as an order, with which the operator could fill a protected field.
void Terminal::type(Byte character) {
  if (character >= ' ') alarmUnless(model::type(*screen_, character, typingMode()));
}

void Terminal::typeDoubleByte(Byte lead, Byte second) {
  // The second byte goes into the reply as well, so it has to pass the same test as the lead byte.
  if (lead >= ' ' && second >= ' ') alarmUnless(model::typeDoubleByte(*screen_, lead, second, typingMode()));
}

bool Terminal::print(PrintFormat format) {
  display_.printStarts();
  const Activity before = std::exchange(indicators_.activity, Activity::printing);
  // The display must show the printing state before the device is used, because the activity is
  // put back as soon as print returns, whether or not it succeeded.
  show();
  const bool printed = printer_.print(*request_, *screen_, format);
  indicators_.activity = before;
  return printed;
}

void Terminal::alarmUnless(bool accepted) {
  if (!accepted && screen_->record().isDisplay()) display_.soundAlarm();
}

void Terminal::show() {
  if (screen_->record().isDisplay()) display_.show(*this);
}

std::string Terminal::statusLine() const {
  const ScrnDesc& record = screen_->record();
  std::string line = {'1', 'B', dialect_.statusMark};
  line.append(record.terminalName.view()).append(" ").append(indicators_.message());
  // Makes columns 0 to 51 exist before the marks are set by index. The text so far is shorter:
  // with a name of four characters it has 3 + 4 + 1 + 8 = 16.
  line.resize(kInsertColumn + 1, ' ');
  if (indicators_.shift) line[kShiftColumn] = kUpArrow;
  if (indicators_.capsLock) line[kCapsLockColumn] = 'A';
  if (indicators_.insert) line[kInsertColumn] = '^';
  return padded(line, record.statusLength);
}

}  // namespace kova::model
