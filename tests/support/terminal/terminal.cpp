/*
 * Plays the part of a 3270 terminal: it keeps a local screen, applies the monitor's writes to it
 * and sends keys back as input streams. The public methods are thin; State owns the connection,
 * the screen and the turn, which says who may act next. Events are taken only while a method polls
 * or waits, so the screen stands still between calls. A key waits for the keyboard to unlock, goes
 * out as a reply or as a new transaction, and leaves the terminal busy until events say otherwise.
 */
#include "tests/support/terminal/terminal.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

#include "common/command_block.h"
#include "platform/base/text.h"
#include "terminal/model/appearance.h"
#include "terminal/model/editing.h"
#include "terminal/model/printout.h"
#include "terminal/model/reply.h"
#include "terminal/model/write.h"
#include "tests/support/terminal/connection.h"

namespace kova::test {

using stream::Position;

// Holds everything behind a Terminal. Events change the turn in take(), keys and deletion change
// it in send() and signOff().
class Terminal::State {
 public:
  // In idle a key starts a transaction, in reading it answers one, and in busy the keyboard is
  // locked. Nothing leads out of ended.
  enum class Turn { idle, reading, busy, ended };

  // The connection has to come first, since the screen takes its size and abilities from the
  // details the monitor returned. The owner is only stored here: its pointer to this state is not
  // yet set, so fail(), which prints the owner, must not be called during construction.
  State(const Terminal& owner, const TerminalChoice& choice)
      : connection(choice.id, choice.model),
        storage(model::ScreenStorage::display(connection.details().Rows, connection.details().Columns,
                                              connection.details().HasColour != 0,
                                              connection.details().HasHighlight != 0)),
        screen(storage.record()),
        owner_(owner) {
    screen.erase();
  }

  [[noreturn]] void fail(const std::string& problem) const {
    std::ostringstream message;
    message << problem << owner_;
    throw std::runtime_error(message.str());
  }

  // Tests the condition before it waits, so a condition that already holds needs no event. The
  // time limit applies to each event anew, not to the whole wait. Once the terminal has ended, an
  // unmet condition fails at once.
  void serveUntil(const std::function<bool()>& done, const std::string& awaited) {
    while (!done()) {
      const auto event = turn == Turn::ended ? std::nullopt : connection.awaitEvent();
      if (!event) fail("waited in vain for " + awaited);
      take(*event);
    }
  }

  // Also takes what has come unasked since the last key.
  void waitUntilUnlocked() {
    // Draining comes first because the turn may still read idle while the start of an unasked
    // transaction is queued.
    while (turn != Turn::ended) {
      const auto event = connection.pollEvent();
      if (!event) break;
      take(*event);
    }
    serveUntil([this] { return turn != Turn::busy; }, "the keyboard to unlock");
  }

  void send(Aid key) {
    waitUntilUnlocked();
    if (turn == Turn::ended) fail("the terminal has ended");
    // The person's own screen goes blank at once; the monitor is sent the key alone.
    if (key == Aid::clear) screen.erase();
    lastKey_ = key;
    alarm = false;
    const std::string input = modifiedFields(key);
    // The exchange marks the terminal busy and yields the turn before it: reading means that a
    // transaction waits for this input, otherwise the input starts one.
    if (std::exchange(turn, Turn::busy) == Turn::reading) return connection.reply(input);
    // The monitor got in first with its own transaction. The turn is already busy, so the repeated
    // call waits until that transaction ends or asks, then builds the input afresh from the screen
    // as it is by then.
    if (!connection.start(input)) send(key);
  }

  void signOff() {
    connection.beginDelete();
    // Busy keeps the wait going until an event that take() does not list by name sets the turn to
    // ended.
    turn = Turn::busy;
    serveUntil([this] { return turn == Turn::ended; }, "the terminal to end");
  }

  [[nodiscard]] Place placeOf(Position position) const {
    return {screen.rowOf(position) + 1, screen.columnOf(position) + 1};
  }

  [[nodiscard]] Position positionOf(Place place) const {
    // The subtraction is unsigned, so row 0 or column 0 wraps to a huge number and is refused as
    // well.
    if (place.row - 1 >= screen.rows() || place.column - 1 >= screen.columns()) fail("a place lies off the screen");
    // Positions count from 1: on 80 columns, row 2, column 5 is 80 + 5 = 85.
    return (place.row - 1) * screen.columns() + place.column;
  }

  [[nodiscard]] ScreenField describe(const model::Field& field) const {
    // A field's position is that of its attribute, so its text begins one further on. Without any
    // field the text begins at position 1.
    const Position first = field.exists() ? screen.next(field.position) : 1;
    std::string text;
    // The next attribute ends the text. A screen without attributes has none to stop at, so there
    // the number of cells ends the loop.
    for (Position at = first; !screen.isAttribute(at) && text.size() < screen.cells(); at = screen.next(at)) {
      text += screen.character(at) == 0 ? ' ' : static_cast<char>(screen.character(at));
    }
    // The length counts every cell, the text loses its trailing blanks: ten cells that hold "AB"
    // give length 10 and text "AB".
    return {.start = placeOf(first),
            .length = static_cast<unsigned>(text.size()),
            .text = std::string(trimmedRight(text)),
            .colour = model::colourOf(screen, field, screen.slot(first)),
            .highlight = Highlight{field.highlight},
            .isProtected = field.isProtected(),
            .numeric = (field.attributes & stream::attribute::kNumeric) != 0,
            .bright = field.isBright(),
            .dark = field.isDark(),
            .modified = field.isModified()};
  }

  // Fields without a character, and the one-character fields that end a caption, do not count.
  [[nodiscard]] ScreenField firstAfter(std::string_view caption, unsigned occurrence, bool inputOnly) const {
    // This is the position of the caption's last character: four characters from position 5 end at
    // 8. A field whose attribute lies right there still counts, as happens when the caption ends
    // in the blank that an attribute shows as.
    const Position end = positionOf(owner_.find(caption, occurrence)) + static_cast<unsigned>(caption.size()) - 1;
    for (const model::Field& field : screen.fields()) {
      if (field.position < end || (inputOnly && field.isProtected())) continue;
      ScreenField found = describe(field);
      // Only protected fields are passed over, so an input field that happens to hold ":" is still
      // found.
      const bool endsCaption = found.isProtected && (found.text == ">" || found.text == ":" || found.text == ".");
      if (found.length != 0 && !endsCaption) return found;
    }
    fail("no field follows \"" + std::string(caption) + '"');
  }

  Connection connection;
  model::ScreenStorage storage;
  model::Screen screen;
  Turn turn = Turn::idle;
  bool alarm = false;
  std::string printed;

 private:
  void take(const Connection::Event& event) {
    switch (event.kind) {
      case EPI_EVENT_SEND: turn = Turn::busy; return apply(event.data);
      case EPI_EVENT_CONVERSE:
        // A request that carries data is answered at once with the whole screen. No key is
        // awaited, so the turn stays as it was.
        if (!event.data.empty()) return connection.reply(wholeBuffer());
        turn = Turn::reading;
        return;
      case EPI_EVENT_TRANSACTION_STARTED: turn = Turn::busy; return;
      case EPI_EVENT_TRANSACTION_ENDED: turn = Turn::idle; return;
      default: turn = Turn::ended;
    }
  }

  void apply(std::string_view write) {
    const auto command = TerminalCommand{write.at(0)};
    // This command has no control character, so it must be handled before the size check.
    if (command == TerminalCommand::eraseAllUnprotected) return model::eraseAllUnprotected(screen);
    if (write.size() < 2) fail("a write came without its control character");
    model::applyWrite(screen, command != TerminalCommand::write, write[1], asBytes(write.substr(2)));
    const unsigned control = stream::decodeSixBits(static_cast<Byte>(write[1]));
    // Adds up over several writes, until send() clears it for the next key.
    alarm = alarm || (control & stream::wcc::kAlarm) != 0;
    // Printing follows the write, so that the printout contains what the write has just put on the
    // screen.
    if ((control & stream::wcc::kStartPrint) != 0)
      printed += model::printoutOf(screen, model::PrintFormat::ofControl(screen, write[1])).bytes;
  }

  template <class Read>
  [[nodiscard]] std::string inputStream(Aid key, Read read) const {
    // The room is what the terminal's largest message leaves after the reply header. The reader
    // returns how much it filled, and the rest is cut off.
    std::vector<Byte> room(connection.details().MaxData - stream::kReplyHeaderSize);
    room.resize(read(room));
    const auto cursor = stream::encodeAddress(screen.cursor());
    return static_cast<char>(key) + std::string(asText(cursor)).append(asText(room));
  }

  [[nodiscard]] std::string modifiedFields(Aid key) const {
    // These keys send neither cursor address nor fields, just their own code.
    if (key == Aid::clear || key == Aid::pa1 || key == Aid::pa2 || key == Aid::pa3) return {static_cast<char>(key)};
    return inputStream(key, [&](Bytes room) { return model::readModified(screen, key, room); });
  }

  [[nodiscard]] std::string wholeBuffer() const {
    // Repeats the code of the last key pressed, or of Enter before there was any.
    return inputStream(lastKey_, [&](Bytes room) { return model::readBuffer(screen, room, true); });
  }

  const Terminal& owner_;
  Aid lastKey_ = Aid::enter;
};

Terminal::Terminal(const TerminalChoice& choice) : state_(std::make_unique<State>(*this, choice)) {}

Terminal::~Terminal() {
  if (testing::Test::HasFailure()) std::cout << *this;
}

const std::string& Terminal::id() const { return state_->connection.id(); }

Terminal& Terminal::run(std::string_view line) {
  waitUntilUnlocked();
  // Erased only after the wait, so that late output of an earlier transaction does not stay under
  // the new line.
  state_->screen.erase();
  return type(line).press(Aid::enter);
}

Terminal& Terminal::type(std::string_view text) {
  // Characters typed before the one that is refused stay on the screen.
  for (const char character : text) {
    if (!model::type(state_->screen, static_cast<Byte>(character))) {
      state_->fail("cannot type all of \"" + std::string(text) + "\": the cursor is in no input field");
    }
  }
  return *this;
}

Terminal& Terminal::fill(Place place, std::string_view text) {
  const ScreenField field = fieldAt(place);
  moveTo(field.start);
  // The size is tested before anything is erased: five characters for a four-cell field fail with
  // the old content intact, though the cursor has moved.
  if (text.size() > field.length || !model::eraseToEndOfField(state_->screen)) {
    state_->fail("the field at the cursor does not take \"" + std::string(text) + '"');
  }
  return type(text);
}

Terminal& Terminal::fill(std::string_view caption, std::string_view text, unsigned occurrence) {
  return fill(inputAfter(caption, occurrence).start, text);
}

Terminal& Terminal::moveTo(Place place) {
  state_->screen.setCursor(state_->positionOf(place));
  return *this;
}

Terminal& Terminal::tab() {
  model::tab(state_->screen);
  return *this;
}

Terminal& Terminal::press(Aid key) { return pressWithoutWaiting(key).waitUntilUnlocked(); }

Terminal& Terminal::pressWithoutWaiting(Aid key) {
  state_->send(key);
  return *this;
}

Terminal& Terminal::waitUntilUnlocked() {
  state_->waitUntilUnlocked();
  return *this;
}

Terminal& Terminal::waitFor(std::string_view text) {
  // Text that is already on the screen satisfies this at once, so wait for something that only the
  // new output contains.
  state_->serveUntil([&] { return shows(text); }, '"' + std::string(text) + '"');
  return *this;
}

Terminal& Terminal::waitUntilAsked() {
  // Unlike waitUntilUnlocked(), this is not content with an idle terminal.
  state_->serveUntil([this] { return state_->turn == State::Turn::reading; }, "a transaction to ask for a key");
  return *this;
}

Terminal& Terminal::waitUntilEnded() {
  state_->serveUntil([this] { return state_->turn == State::Turn::ended; }, "the terminal to end");
  return *this;
}

Terminal& Terminal::signOff() {
  waitUntilUnlocked();
  state_->signOff();
  return *this;
}

// Row 0 wraps to a huge index, so at() throws for it as for a row beyond the last.
std::string Terminal::row(unsigned number) const { return rows().at(number - 1); }

std::vector<std::string> Terminal::rows() const {
  const std::string cells = model::visibleText(state_->screen);
  const unsigned width = state_->screen.columns();
  std::vector<std::string> rows;
  // There is one character per cell and no line break: 24x80 gives 1920 characters, cut into 24
  // rows.
  for (std::size_t start = 0; start < cells.size(); start += width) {
    rows.emplace_back(trimmedRight(std::string_view(cells).substr(start, width)));
  }
  return rows;
}

std::string Terminal::text() const {
  std::string text;
  for (const std::string& row : rows()) text += row + '\n';
  return text;
}

bool Terminal::shows(std::string_view text) const {
  // Rows are joined without a break, so text that runs from the end of one row into the next is
  // found too.
  return model::visibleText(state_->screen).find(text) != std::string::npos;
}

Place Terminal::find(std::string_view text, unsigned occurrence) const {
  const std::string cells = model::visibleText(state_->screen);
  std::size_t at = cells.find(text);
  // The search resumes one character on, so overlapping matches count: "==" occurs twice in "===".
  for (unsigned seen = 1; seen < occurrence && at != std::string::npos; ++seen) at = cells.find(text, at + 1);
  if (at == std::string::npos) state_->fail("the screen does not show \"" + std::string(text) + '"');
  // The index counts from 0, positions from 1: index 84 on 80 columns is position 85, row 2,
  // column 5.
  return state_->placeOf(static_cast<Position>(at + 1));
}

Place Terminal::cursor() const { return state_->placeOf(state_->screen.cursor()); }

ScreenField Terminal::fieldAt(Place place) const {
  return state_->describe(state_->screen.fieldOf(state_->positionOf(place)));
}

ScreenField Terminal::fieldAfter(std::string_view caption, unsigned occurrence) const {
  return state_->firstAfter(caption, occurrence, false);
}

ScreenField Terminal::inputAfter(std::string_view caption, unsigned occurrence) const {
  return state_->firstAfter(caption, occurrence, true);
}

bool Terminal::inTransaction() const {
  return state_->turn == State::Turn::reading || state_->turn == State::Turn::busy;
}

bool Terminal::alarmSounded() const { return state_->alarm; }

const std::string& Terminal::printed() const { return state_->printed; }

std::ostream& operator<<(std::ostream& out, const Place& place) {
  return out << "row " << place.row << ", column " << place.column;
}

std::ostream& operator<<(std::ostream& out, const ScreenField& field) {
  return out << (field.isProtected ? "protected" : "input") << " field \"" << field.text << "\" at " << field.start;
}

std::ostream& operator<<(std::ostream& out, const Terminal& terminal) {
  out << "\n-- terminal " << terminal.id() << ", cursor at " << terminal.cursor() << '\n';
  unsigned number = 0;
  for (const std::string& row : terminal.rows()) out << decimalDigits(++number, 2) << '|' << row << '\n';
  return out;
}

}  // namespace kova::test
