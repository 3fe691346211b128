/*
 * Runs the terminal's loop, in which events go before keys: a key is read only when no event is
 * waiting and either a task awaits a reply or no task runs. handle() keeps track of which of these
 * holds, and takeInput() then sends what was entered as the reply or as the start of a
 * transaction. The welcome screen fills the time before the first task, and its input is rewritten
 * before it is passed on.
 */
#include "monitor/owner/dialogue.h"

#include "monitor/owner/welcome.h"
#include "platform/base/text.h"
#include "terminal/model/appearance.h"
#include "terminal/stream/builder.h"

namespace kova::owner {
namespace {

constexpr char kPlainControl = static_cast<char>(stream::encodeSixBits(stream::wcc::kFreeKeyboard));
constexpr char kAlarmControl = static_cast<char>(stream::encodeSixBits(stream::wcc::kAlarm));
// A set-buffer-address order: the order byte and two address bytes, which precede a field's data
// in a reply.
constexpr std::size_t kAddressOrderSize = 3;
constexpr std::size_t kMaxLastLines = 3;

}  // namespace

bool Dialogue::run() {
  showWelcome();
  while (!inbox_.isClosed()) {
    if (const std::optional<Event> event = inbox_.take()) {
      if (event->kind == TermEventKind::terminalEnded) return true;
      // A printer has no keys to read, so it only waits for events.
      handle(*event);
    } else if ((awaitedReply_ || !taskRuns_) && display_.screen().record().isDisplay()) {
      takeInput();
    } else {
      inbox_.wait();
    }
  }
  return false;
}

void Dialogue::handle(const Event& event) {
  switch (event.kind) {
    case TermEventKind::taskStarted:
      taskRuns_ = true;
      display_.lockKeyboard();
      break;
    case TermEventKind::send: write(event); break;
    case TermEventKind::converse:
      if (event.command == TerminalCommand::readBuffer) {
        answer(display_.readBuffer(), event.maxLength);
      } else {
        awaitedReply_ = event.maxLength;
      }
      break;
    // The welcome returns only if the task was started by Enter alone and left an unformatted,
    // blank screen. The exchange comes first so that the flag is cleared whatever the screen
    // shows.
    case TermEventKind::taskEnded:
      taskRuns_ = false;
      awaitedReply_.reset();
      if (std::exchange(enteredNothing_, false) && !display_.screen().isFormatted() &&
          trimmed(visibleText(display_.screen())).empty()) {
        showWelcome();
      }
      break;
    default: break;
  }
}

void Dialogue::write(const Event& event) {
  // A transaction that the monitor starts by itself expects an empty screen.
  if (std::exchange(welcomeShown_, false)) show({});
  if (event.command == TerminalCommand::eraseAllUnprotected) {
    display_.eraseAllUnprotected();
  } else {
    display_.write(event.command, event.control, asBytes(event.orders));
  }
  // Stays set until the next input, which shows that the operator has had time to read; a write
  // without orders does not count.
  writtenSinceInput_ = writtenSinceInput_ || !event.orders.empty();
}

// Input is held for one turn, because a task may have started or ended while it was typed.
void Dialogue::takeInput() {
  // The first call reads and holds; the next passes the input on, after run() has taken any events
  // in between. If one of them started a task, the input stays held until that task asks for it or
  // ends.
  if (!held_) {
    held_ = inbox_.readKeys();
    if (!held_) return;
    writtenSinceInput_ = false;
    if (welcomeShown_) leaveWelcome(*held_);
    // Still on the welcome screen, so no code was entered and there is nothing to start. A task
    // that awaits a reply must get one all the same.
    if (welcomeShown_ && !awaitedReply_) held_.reset();
    return;
  }
  const Input input = *std::exchange(held_, std::nullopt);
  enteredNothing_ = input.aid == Aid::enter && trimmed(input.data).empty();
  if (awaitedReply_) {
    answer(input, *std::exchange(awaitedReply_, std::nullopt));
  } else {
    start(input);
  }
}

void Dialogue::answer(const Input& input, std::uint16_t maxLength) {
  // A greatest length of 0 still leaves the reply's header. After Clear the stream is a single
  // byte, and substr() takes what there is.
  link_.answer(input.stream().substr(0, std::max<std::size_t>(maxLength, stream::kReplyHeaderSize)));
}

void Dialogue::start(const Input& input) {
  // Set from the result and not left to the taskStarted event, so that no second transaction is
  // started before that event arrives.
  taskRuns_ = link_.start(input.stream());
  if (!taskRuns_) display_.write(TerminalCommand::write, kAlarmControl, {});
}

void Dialogue::show(std::string_view orders) {
  display_.write(TerminalCommand::eraseWrite, kPlainControl, asBytes(orders));
}

void Dialogue::showWelcome() {
  const model::Screen screen = display_.screen();
  if (!screen.record().isDisplay()) return;
  const std::string orders = welcomeScreen(link_.globalArea(), screen.record().terminalName, screen.rows(),
                                           screen.columns(), display_.device().mainKeys(!display_.hasOwnKeys()));
  show(orders);
  // Without orders the screen was merely cleared, and input from it must not be treated as the
  // welcome's.
  welcomeShown_ = !orders.empty();
}

// Makes it as though the code had been typed on a clear screen, which is what transactions expect.
void Dialogue::leaveWelcome(Input& input) {
  const std::string code(trimmed(asText(slice(asBytes(input.data), kAddressOrderSize))));
  if (code.empty() && input.aid != Aid::clear) return;
  welcomeShown_ = false;
  input.data = code;
  // Counted from 1, as Display::input() does: after a code of four characters the cursor is at 5.
  input.cursor = static_cast<stream::Position>(code.size() + 1);
  show(stream::Builder().text(code).cursor().string());
}

std::string Dialogue::lastWords() {
  if (!writtenSinceInput_) return {};
  const model::Screen screen = display_.screen();
  std::string text = visibleText(screen);
  std::ranges::replace_if(
      text, [](char character) { return character < ' ' || character > '~'; }, ' ');

  std::string words;
  std::size_t lines = 0;
  // Goes through the text row by row and drops blank rows. Three rows with text are returned as a
  // message; with a fourth it is taken for a full screen, and nothing is returned.
  for (std::size_t start = 0; start < text.size(); start += screen.columns()) {
    const std::string_view line = trimmed(std::string_view(text).substr(start, screen.columns()));
    if (line.empty()) continue;
    words.append(line).append("\n");
    ++lines;
  }
  return lines <= kMaxLastLines ? words : "";
}

}  // namespace kova::owner
