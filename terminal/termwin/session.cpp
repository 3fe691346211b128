/*
 * Brings keys, clicks and commands to one terminal model and hands pictures of its screen to the
 * window. Strokes and selections join a queue that is worked off while a read is pending, or while
 * one is abandoned and the front input cannot complete it. An input that completes the read has
 * the reply built, sets the read state back and posts `readDone`. The model calls back through
 * show(), soundAlarm() and flash(). Public methods take the mutex, which is not recursive, so the
 * private ones rely on their caller holding it and must not call a public one.
 */
#include "terminal/termwin/session.h"

#include "common/terminal_entry.h"
#include "platform/base/double_byte.h"
#include "terminal/model/appearance.h"

namespace kova::termwin {
namespace {

using os::VirtualKey;

constexpr KeyMapEntry kBareReturnKey{'\r', 0, KeyAction::newLine};
// A selection has no key code to look up, so entryOf() gives it this entry and a double click
// takes the same path as a key.
constexpr KeyMapEntry kCursorSelect{0, 0, KeyAction::cursorSelect};

constexpr std::size_t kMaxQueuedInput = 1000;
constexpr std::size_t kTerminalIdColumn = 3;
constexpr Byte kDefaultSecondByte = 0x40;

constexpr unsigned kAlarmHertz = 600;
constexpr unsigned kAlarmMilliseconds = 25;
constexpr os::Milliseconds kFlashTime{500};

constexpr unsigned kUsualCodePage = 850;
constexpr unsigned kPublishingCodePage = 1004;
constexpr os::LeadByteRange kPublishingLeadBytes[] = {{0x7B, 0x7D}};

// The keypad's operators, which only a loaded key table can tell from the characters that they type.
struct KeypadKey {
  char character;
  // The low byte of `alone` is the character itself, as 0x2A is '*' in 0x372A; the codes with Ctrl
  // or Alt have a low byte of zero.
  KeyCode alone, withCtrl, withAlt;
};

constexpr KeypadKey kKeypadKeys[] = {
    {'*', 0x372A, 0x9600, 0x3700},
    {'-', 0x4A2D, 0x8E00, 0x4A00},
    {'+', 0x4E2B, 0x9000, 0x4E00},
    {'/', 0xE02F, 0x9500, 0xA400},
};

// The code under which the key table may hold a stroke; nothing for a character that is only to be typed.
std::optional<KeyCode> codeOf(const os::KeyStroke& stroke, bool tableLoaded) {
  // Has to come before the next test, which would return Ctrl+Enter under the stroke's own code.
  if (stroke.virtualKey == VirtualKey::enter && stroke.held.ctrl) return os::key::kLineFeed;
  if (stroke.virtualKey != VirtualKey::none) return stroke.code;
  for (const KeypadKey& key : kKeypadKeys) {
    if (!tableLoaded || !stroke.onKeypad || stroke.code != key.character) continue;
    return stroke.held.ctrl ? key.withCtrl : stroke.held.alt ? key.withAlt : key.alone;
  }
  // Alt with a code above 0x7F ends up without a code, and process() then types nothing because
  // Alt is held.
  if (stroke.held.alt && stroke.code <= 0x7F) return os::key::withAlt(static_cast<char>(stroke.code));
  return std::nullopt;
}

bool isIgnored(const os::KeyStroke& stroke) {
  // Shift is the one key whose release counts, because process() turns the shift indicator off by
  // it.
  if (stroke.released) return stroke.virtualKey != VirtualKey::shift;
  return stroke.virtualKey == VirtualKey::alt ||
         (stroke.virtualKey == VirtualKey::ctrl && stroke.code == os::key::kLeftCtrl);
}

model::DoubleByteRules rulesOf(unsigned codePage) {
  model::DoubleByteRules rules{.shiftMarkers = true};
  for (const auto [first, last] :
       codePage == kPublishingCodePage ? kPublishingLeadBytes : os::leadByteRanges(codePage)) {
    // Both ends of a range belong to it. The counter is wider than a byte, so a range that ends at
    // 0xFF still ends the loop.
    for (unsigned code = first; code <= last; ++code) rules.leadBytes.set(code);
  }
  return rules;
}

// A ground has no bright colours.
Byte inverted(Byte attribute) { return static_cast<Byte>((attribute & 0x07) << 4 | (attribute >> 4 & 0x07)); }

}  // namespace

unsigned codePageOf(const TermReq& request) {
  const TerminalEntry* entry = request.terminal.get();
  return entry != nullptr ? entry->codePage.value() : kUsualCodePage;
}

Session::Session(TermReq& request, os::Window& window, Signals signals)
    : request_(request),
      window_(window),
      signals_(signals),
      terminal_(model::kDefaultDialect, *this, {kBareReturnKey}) {}

bool Session::bind() {
  const std::scoped_lock lock(mutex_);
  bound_ = terminal_.bind(request_);
  if (bound_) terminal_.screen().setDoubleByteRules(rulesOf(codePageOf(request_)));
  return bound_;
}

void Session::open(bool erase) {
  const std::scoped_lock lock(mutex_);
  if (erase) terminal_.screen().erase();
  terminal_.screen().setCursor(1);
  repaint();
}

void Session::close() {
  const std::scoped_lock lock(mutex_);
  // Typed-ahead input does not outlast a close, and with `bound_` false press() and click() do
  // nothing until the next bind().
  queue_.clear();
  read_ = Read::none;
  bound_ = false;
}

bool Session::run() {
  using enum TerminalCommand;
  const std::scoped_lock lock(mutex_);
  // Stands before the test of `bound_`, so a key table can be loaded while no screen is bound;
  // repaint() then does nothing.
  if (request_.io.command == loadKeys) {
    terminal_.loadKeys(request_.io);
    repaint();
    return true;
  }
  if (!bound_) return false;
  bool succeeded = true;
  switch (request_.io.command) {
    case write:
    case eraseWrite:
    case eraseWriteAlternate: succeeded = terminal_.write(); break;
    case readBuffer: terminal_.readBuffer(); break;
    case eraseAllUnprotected: model::eraseAllUnprotected(terminal_.screen()); break;
    case showLocked: terminal_.lockKeyboard(); break;
    default: return false;
  }
  repaint();
  return succeeded;
}

void Session::startRead(bool polls) {
  const std::scoped_lock lock(mutex_);
  // The reset must precede takeQueuedInput(), which may complete the read at once: a later reset
  // would wipe out that post and leave the owner waiting.
  signals_.readDone.reset();
  terminal_.unlockKeyboard();
  // A poll that finds input becomes an ordinary pending read, and stays pending if the queued keys
  // do not complete it.
  if (polls && queue_.empty()) {
    read_ = Read::none;
    request_.io.setAid(Aid::absent);
    signals_.readDone.post();
  } else {
    read_ = Read::pending;
    takeQueuedInput();
  }
  repaint();
}

bool Session::abandonRead() {
  const std::scoped_lock lock(mutex_);
  // Decided under the lock: if a key has just completed the read, `read_` is none, the answer is
  // false and the reply stands.
  if (read_ != Read::pending || !terminal_.readIsAbandoned()) return false;
  read_ = Read::abandoned;
  return true;
}

void Session::press(const os::KeyStroke& stroke) {
  const std::scoped_lock lock(mutex_);
  if (bound_ && !isIgnored(stroke)) accept(stroke);
}

void Session::click(os::Place place, bool twice) {
  const std::scoped_lock lock(mutex_);
  if (!bound_) return;
  model::Screen& screen = terminal_.screen();
  if (place.row >= screen.rows()) return soundAlarm();
  // Window places count from zero, positions from one: row 2, column 5 of an 80-column screen is 2
  // * 80 + 5 + 1 = 166.
  screen.setCursor(screen.startOfCharacter(place.row * screen.columns() + place.column + 1));
  // The position travels with the selection because it may wait in the queue while the cursor
  // moves on; process() puts the cursor back there.
  if (twice) accept(Selection{screen.cursor()});
  repaint();
}

void Session::setCapsLock(bool on) {
  const std::scoped_lock lock(mutex_);
  terminal_.indicators().capsLock = on;
  repaint();
}

void Session::accept(const Input& input) {
  // With 1000 inputs waiting, a further one is dropped without a signal to the user.
  if (queue_.size() < kMaxQueuedInput) queue_.push_back(input);
  takeQueuedInput();
  if (!queue_.empty()) signals_.keyQueued.post();
  repaint();
}

void Session::takeQueuedInput() {
  while (!queue_.empty() &&
         (read_ == Read::pending || (read_ == Read::abandoned && !mayCompleteRead(queue_.front())))) {
    const Input input = queue_.front();
    queue_.pop_front();
    if (!process(input)) continue;
    terminal_.readModified();
    // Ends the loop too, so keys typed after the completing one stay queued for the next read.
    read_ = Read::none;
    signals_.readDone.post();
  }
}

std::optional<KeyMapEntry> Session::entryOf(const Input& input) const {
  const auto* stroke = std::get_if<os::KeyStroke>(&input);
  if (stroke == nullptr) return kCursorSelect;
  const std::optional<KeyCode> code = codeOf(*stroke, terminal_.keys().wasLoaded());
  return code && !stroke->released ? terminal_.keys().find(*code) : std::nullopt;
}

bool Session::mayCompleteRead(const Input& input) const {
  using enum KeyAction;
  const std::optional<KeyMapEntry> entry = entryOf(input);
  const KeyAction action = entry ? entry->action.value() : nothing;
  return action == sendAid || action == shortRead || action == clear || action == cursorSelect;
}

// True when the input completes the read.
bool Session::process(const Input& input) {
  const std::optional<KeyMapEntry> entry = entryOf(input);
  if (const auto* stroke = std::get_if<os::KeyStroke>(&input)) {
    model::Indicators& indicators = terminal_.indicators();
    if (stroke->virtualKey == VirtualKey::shift) indicators.shift = !stroke->released;
    if (stroke->virtualKey == VirtualKey::capsLock) indicators.capsLock = !indicators.capsLock;
    if (!entry && stroke->virtualKey == VirtualKey::none && !stroke->held.alt && !stroke->held.ctrl) type(*stroke);
  } else {
    terminal_.screen().setCursor(std::get<Selection>(input).position);
  }
  return entry && terminal_.perform(*entry);
}

void Session::type(const os::KeyStroke& stroke) {
  const Byte first = model::characterOf(stroke.code);
  auto second = static_cast<Byte>(stroke.code >> 8);
  // A lead byte that arrives alone gets a second byte: on code page 1004 a lone 0x7B is typed as
  // the pair 0x7B 0x40.
  if (second == 0 && terminal_.screen().isLeadByte(first)) second = kDefaultSecondByte;
  if (second == 0) return terminal_.type(first);
  terminal_.typeDoubleByte(first, second);
}

void Session::repaint() {
  if (bound_) terminal_.show();
}

os::Picture Session::pictureOf(const model::Terminal& terminal) const {
  const model::Screen& screen = terminal.screen();
  const ColourTable& colours = terminal.keys().colours();
  const model::Position cursor = screen.startOfCharacter(screen.cursor());
  os::Picture picture{.cursor = {screen.rowOf(cursor), screen.columnOf(cursor)}};
  // One row more than the screen, for the status line: 24 rows of 80 need 1920 + 80 = 2000 cells.
  picture.cells.reserve(screen.cells() + screen.columns());
  for (const model::Cell& cell : cellsOf(screen, colours)) {
    picture.cells.push_back({cell.character, cell.attribute, cell.leftEdge, cell.topEdge});
  }
  picture.cells.resize(screen.cells() + screen.columns());

  std::string status = terminal.statusLine();
  if (status.size() >= kTerminalIdColumn + Name<4>::size()) {
    status.replace(kTerminalIdColumn, Name<4>::size(), request_.eibTrmId.view());
  }
  const std::size_t start = std::size_t{screen.record().statusRow} * screen.columns() + screen.record().statusColumn;
  auto character = status.begin();
  for (os::WindowCell& cell : slice(std::span(picture.cells), start, status.size())) {
    cell = {static_cast<Byte>(*character++), model::statusAttribute(colours)};
  }
  return picture;
}

// The window gets a copy, so that it never looks at a screen that is being written.
void Session::show(const model::Terminal& terminal) {
  window_.present(pictureOf(terminal));
  if (terminal.indicators().activity == model::Indicators::Activity::printing) window_.update();
}

void Session::soundAlarm() { window_.beep(kAlarmHertz, kAlarmMilliseconds); }

void Session::flash(const model::Terminal& terminal, const model::Field& field) {
  const model::Screen& screen = terminal.screen();
  os::Picture picture = pictureOf(terminal);
  for (model::Position at = screen.next(field.position); !screen.isAttribute(at); at = screen.next(at)) {
    // Positions count from one and cells from zero. Ground and character colour change places, so
    // 0x1F becomes 0x71; this touches the copy alone, and the next show() brings the field back.
    picture.cells[at - 1].attribute = inverted(picture.cells[at - 1].attribute);
  }
  window_.present(std::move(picture));
  window_.update();
  os::sleep(kFlashTime);
}

}  // namespace kova::termwin
