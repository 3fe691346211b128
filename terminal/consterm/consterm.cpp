/*
 * Serves terminal requests on the full-screen session. Each request starts the keyboard thread if
 * need be, binds the terminal model to the request, runs the command on the model and then draws
 * the result. While a read waits, keys from the keyboard thread pass through the key table and
 * change the model until one completes the read. The model, keyboard and tracer live in one static
 * object, so they carry over from request to request.
 */
#include "terminal/consterm/consterm.h"

#include "common/task_area.h"
#include "common/trace.h"
#include "terminal/consterm/keyboard.h"
#include "terminal/model/appearance.h"
#include "terminal/model/terminal.h"

namespace kova::consterm {
namespace {

constexpr model::Dialect kDialect{
    .extendedFields = false,
    .foldsCase = false,
    .searchesKeysByHalving = true,
    .fullCursorSelect = false,
    .backspaceStaysInField = true,
    .unformattedPrintAtScreenWidth = true,
    .statusMark = '\xFE',
};

// A waiting read wakes at least this often to see whether it has been abandoned.
constexpr os::Milliseconds kKeyRound{1000};

class Console : model::Display {
 public:
  void serve(TermReq& request) {
    TerminalIo& io = request.io;
    trace_ = Tracer(request.taskArea.get()).stamped();
    trace_.pointWith(trace_class::kModuleEntry, "35S01", model::tracedPart(io, offsetof(TerminalIo, executing)));
    // Loading keys needs neither keyboard nor screen, so it starts no thread and draws nothing.
    if (io.command == TerminalCommand::loadKeys) {
      terminal_.loadKeys(io);
    } else if (keyboard_.start(request) && terminal_.bind(request)) {
      run(request);
      terminal_.show();
    } else {
      fail(io);
    }
    trace_.pointWith(trace_class::kModuleExit, "35S02", model::tracedPart(io, offsetof(TerminalIo, control)));
  }

 private:
  void run(TermReq& request) {
    using enum TerminalCommand;
    switch (request.io.command) {
      case write:
      case eraseWrite:
      case eraseWriteAlternate: terminal_.write(); break;
      case readModified:
      case readUnsolicited: read(request); break;
      case readBuffer: terminal_.readBuffer(); break;
      case eraseAllUnprotected: model::eraseAllUnprotected(terminal_.screen()); break;
      case showLocked: terminal_.lockKeyboard(); break;
      default: request.io.length = 0; break;
    }
  }

  void read(TermReq& request) {
    TerminalIo& io = request.io;
    // Either read goes on as readModified; only the flag remembers that it came as another
    // command. Such a read does not unlock the keyboard and gives up at the first round without a
    // key.
    const bool immediate = std::exchange(io.command, TerminalCommand::readModified) != TerminalCommand::readModified;
    if (!immediate) terminal_.unlockKeyboard();
    for (;;) {
      terminal_.show();
      const auto key = keyboard_.nextKey(kKeyRound);
      // A key that only edits falls through to another round, which redraws the screen first.
      if (key && press(*key)) return terminal_.readModified();
      if (!key && immediate) {
        io.length = 0;
        return io.setAid(Aid::absent);
      }
      // A timeout just means another round; any other failure of the keyboard ends the read.
      if (terminal_.readIsAbandoned() || (!key && key.status() != Status::timeout)) return fail(io);
    }
  }

  // True when the key completes the read.
  bool press(const os::KeyInfo& key) {
    terminal_.indicators().setShiftState(key.shiftState);
    // The key table goes first, so a mapped key is never typed as a character as well.
    if (const auto entry = terminal_.keys().find(keyCodeOf(key))) return terminal_.perform(*entry);
    // The grey character marks a key of the extended keypad and is no text.
    if (key.character != os::key::kGrey) terminal_.type(key.character);
    return false;
  }

  static void fail(TerminalIo& io) {
    io.command = TerminalCommand::failed;
    io.length = 0;
  }

  void show(const model::Terminal& terminal) override {
    const model::Screen& screen = terminal.screen();
    const ColourTable& colours = terminal.keys().colours();
    std::vector<os::VideoCell> cells;
    for (const model::Cell& cell : cellsOf(screen, colours)) cells.push_back({cell.character, cell.attribute});
    for (unsigned row = 0; row < screen.rows(); ++row) {
      // The cells lie in one run, row after row: with 80 columns, row 2 starts at index 160.
      os::VioWrtCellStr(&cells[std::size_t{row} * screen.columns()], screen.columns(), row, 0);
    }

    const std::string status = terminal.statusLine();
    os::VioWrtCharStrAtt(status.data(), status.size(), screen.record().statusRow, screen.record().statusColumn,
                         model::statusAttribute(colours));
    os::VioSetCurPos(screen.rowOf(screen.cursor()), screen.columnOf(screen.cursor()));
    // Comes last, so that it covers the cells, the status line and the cursor.
    os::VioShowBuf();
  }

  void soundAlarm() override { os::kova_console_beep(); }
  void printStarts() override { trace_.point(trace_class::kInnerEntry, "35S21"); }

  model::Terminal terminal_{kDialect, *this, {model::kPrintScreenKey, model::kPauseKey}};
  Keyboard keyboard_;
  Tracer trace_;
};

}  // namespace

extern "C" void CONSTERM(TermReq* request) {
  // Built at the first call and kept, because the keyboard thread goes on using the block inside
  // it.
  static Console console;
  console.serve(*request);
}

}  // namespace kova::consterm
