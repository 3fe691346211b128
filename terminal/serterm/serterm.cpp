/*
 * Carries out the terminal requests of SERTERM, one per call, on a single object that keeps the
 * screen, the port and the painter between calls. serve() binds the request, and run() sets up the
 * line if need be and passes the command on to the model. The model calls back through show(),
 * which lets the painter work out the changes and writes them to the port. For a read,
 * awaitAttention() feeds bytes from the port through one of the decoders and into press(), until a
 * key ends the input. Results go back in the request's command and attention fields.
 */
#include "terminal/serterm/serterm.h"

#include "common/task_area.h"
#include "platform/process/thread.h"
#include "terminal/model/write.h"
#include "terminal/serterm/key_decoders.h"
#include "terminal/serterm/painter.h"
#include "terminal/stream/priority.h"

namespace kova::serterm {
namespace {

constexpr model::Dialect kDialect{
    .extendedFields = false,
    .extendedFieldColour = stream::Colour::green,
    .setAttributeIsExtended = false,
    .eraseToAddressModifies = false,
    .foldsCase = false,
    .searchesKeysByHalving = true,
    .fullCursorSelect = false,
    .backspaceStaysInField = true,
    .editsReachScreenEnd = true,
    .typingResetsColour = true,
    .unformattedPrintAtScreenWidth = true,
    .formFeedInEveryFormat = false,
    .printsEmptyLastLine = true,
    .unformattedPrintStaysOpen = false,
    .retriesPrinter = true,
};

constexpr MessageId kTerminalIsBack = "QRN3612I";
constexpr TraceClass kUnknownCommandClass = 2;

// For a display that sends scan codes. The count starts at 1, so the 50th read is the first to be
// preceded by a check.
constexpr unsigned kReadsPerCarrierCheck = 50;
// Of a display that sends characters, whose reads are a tenth as long.
constexpr unsigned kSilentReadsPerRound = 11;

class RaisedPriority {
 public:
  RaisedPriority() {
    std::uint32_t priorityClass = 0;
    std::uint32_t delta = 0;
    stream::setThreadPriority(stream::kKeyboardPriority, 0, &priorityClass, &delta);
  }
  RaisedPriority(const RaisedPriority&) = delete;
  RaisedPriority& operator=(const RaisedPriority&) = delete;
  ~RaisedPriority() { os::setPriority(before_.priorityClass, before_.level); }

 private:
  // Initialised before the body of the constructor runs, so this is the priority from before the
  // change. A copy would restore it a second time, which is why copying is ruled out.
  os::Priority before_ = os::priority();
};

class SerialTerminal : model::Display {
 public:
  void serve(TermReq& request) {
    TerminalIo& io = request.io;
    trace_ = Tracer(request.taskArea.get()).numbered(request.eibTaskN).stamped();
    trace_.pointWith(trace_class::kModuleEntry, "36S01", model::tracedPart(io, offsetof(TerminalIo, executing)));
    // Loading keys concerns only the key table, so it is done without binding a terminal.
    if (io.command == TerminalCommand::loadKeys) {
      terminal_.loadKeys(io);
    } else if (terminal_.bind(request)) {
      port_.bind(request, terminal_.screen().record(), trace_);
      run(io);
    } else {
      io.command = TerminalCommand::failed;
    }
    std::string result(asText(model::tracedPart(io, offsetof(TerminalIo, maxLength))));
    // By now a read has given its raised priority back, so the trace shows the caller's own.
    result += asText(bytesOf(Le16(os::priority().word())));
    trace_.pointWith(trace_class::kModuleExit, "36S02", asBytes(result));
  }

 private:
  void run(TerminalIo& io) {
    using enum TerminalCommand;
    // Kept apart because setUp() can put a result into io.command, while the branches below still
    // need what was asked for.
    const TerminalCommand command = io.command;
    const bool reads = command == readModified || command == readUnsolicited;
    const bool writes = command == write || command == eraseWrite;
    const bool first = std::exchange(fresh_, false);
    if (first) {
      terminal_.screen().erase();
      terminal_.lockKeyboard();
    }
    // Later on, only reads and writes try to get a lost terminal back. The other commands just
    // change the model until then.
    if (first || ((reads || writes) && !port_.isReady())) setUp(io, !first);

    if (reads) {
      // If setUp() has left a result, the caller gets that instead of a read. A write is carried
      // out all the same.
      if (io.command == command) read(io);
    } else if (writes) {
      runWrite(io, command);
    } else if (command == showLocked || io.request == TerminalRequest::show) {
      terminal_.lockKeyboard();
    } else if (command == readBuffer) {
      terminal_.readBuffer();
    } else if (command == eraseAllUnprotected) {
      model::eraseAllUnprotected(terminal_.screen());
    } else {
      return trace_.pointWith(kUnknownCommandClass, "36S04", bytesOf(io.request));
    }
    terminal_.show();
  }

  void setUp(TerminalIo& io, bool wasLost) {
    // Whatever the old painter remembered about the display no longer holds.
    painter_.reset();
    discovery_.run([this] { return terminal_.readIsAbandoned(); });
    if (!port_.isReady()) return;

    // Half a sequence or a held Shift key from before the loss must not affect the first new key.
    characters_ = {};
    scanCodes_ = {};
    terminal_.indicators() = {.activity = terminal_.indicators().activity};
    painter_.emplace(terminal_, discovery_.profile());
    painter_->paintStatusLine();
    painter_->clear();
    flush();
    // The flush may have failed and taken the port out of use again, and then the terminal must
    // not be announced as back.
    if (!wasLost || !port_.isReady()) return;
    port_.log(kTerminalIsBack);
    io.command = TerminalCommand::terminalReturned;
  }

  // A write that cannot be shown is kept, for when the terminal is back.
  void runWrite(TerminalIo& io, TerminalCommand command) {
    const bool erases = command == TerminalCommand::eraseWrite;
    if ((stream::decodeSixBits(static_cast<Byte>(io.control)) & stream::wcc::kResetModified) != 0) traceReset();
    if (!port_.isReady()) {
      // Only the model changes. The next setUp() makes a new painter, and its first paintScreen()
      // sends the whole content.
      return model::applyWrite(terminal_.screen(), erases, io.control, slice(io.buffer.reach(), 0, io.length));
    }
    // The clear waits in the painter's output and goes out together with the new content.
    if (erases) painter_->clear();
    painter_->forgetCursor();
    terminal_.write(erases);
  }

  void read(TerminalIo& io) {
    const RaisedPriority priority;
    // From here on the request reads as readModified; a failure further down overwrites that.
    const bool polls = std::exchange(io.command, TerminalCommand::readModified) == TerminalCommand::readUnsolicited;
    // A poll that finds the keyboard ready already leaves it alone, so polling does not disturb
    // the operator.
    if (!polls || terminal_.indicators().activity != model::Indicators::Activity::ready) {
      terminal_.unlockKeyboard();
      painter_->forgetCursor();
      if (!sendsScanCodes()) terminal_.indicators().insert = false;
    }
    if (awaitAttention(io, polls)) terminal_.readModified();
  }

  // False when the read ends without a key; the request then says why.
  bool awaitAttention(TerminalIo& io, bool polls) {
    terminal_.show();
    for (unsigned reads = 1, silentReads = 0; port_.isReady(); ++reads) {
      // Silence alone does not show whether the terminal is still there, so the carrier is asked
      // now and then.
      if (sendsScanCodes() && reads % kReadsPerCarrierCheck == 0 && !port_.checkCarrier()) break;
      const Result<Byte> byte = port_.readKeyByte();
      // The port has reported this failure and set the result.
      if (!byte && byte.status() != Status::timeout) break;
      silentReads = byte ? 0 : silentReads + 1;

      // With scan codes, characters_ is never fed and stays in its plain state, so its
      // takeSilence() gives nothing.
      const std::optional<KeyCode> key = byte ? decode(*byte) : characters_.takeSilence();
      const Effect effect = key ? press(*key) : Effect::none;
      if (effect == Effect::attention) return true;
      // Once the operator has typed, the poll becomes a full read that waits for an attention key.
      if (effect == Effect::typed) polls = false;
      if (byte || key) {
        terminal_.show();
      } else if (polls && (sendsScanCodes() || silentReads >= kSilentReadsPerRound)) {
        io.setAid(Aid::absent);
        break;
      } else if (!polls && terminal_.readIsAbandoned()) {
        io.command = TerminalCommand::failed;
        break;
      }
    }
    return false;
  }

  std::optional<KeyCode> decode(Byte byte) {
    if (sendsScanCodes()) return scanCodes_.take(byte, terminal_.keys().wasLoaded(), terminal_.indicators());
    return characters_.take(byte, terminal_.indicators());
  }

  enum class Effect { none, typed, attention };

  Effect press(KeyCode key) {
    // The key table goes first, so it can give any key an action, even one that would otherwise
    // type a character.
    if (const auto entry = terminal_.keys().find(key)) {
      if (entry->action == KeyAction::resetModified) traceReset();
      return terminal_.perform(*entry) ? Effect::attention : Effect::none;
    }
    const Byte character = model::characterOf(key);
    // A prefix in the character's place marks a key without a character, which must not be typed.
    // kPausePrefix with no scan code above it is a real character, as takePlain() gives it.
    const bool isPrefix = character == os::key::kGrey || (character == os::key::kPausePrefix && key != character);
    if (character < ' ' || isPrefix) return Effect::none;
    terminal_.type(character);
    return Effect::typed;
  }

  [[nodiscard]] bool sendsScanCodes() const { return discovery_.profile().kind == TerminalKind::scanCodes; }

  void traceReset() const { trace_.point(trace_class::kInnerEvent, "36S03"); }

  void show(const model::Terminal&) override {
    // Also keeps painter_ from being used while it is empty.
    if (!port_.isReady()) return;
    painter_->paintScreen();
    painter_->paintStatusLine();
    flush();
  }

  void soundAlarm() override {
    terminal_.show();
    // Showing may have lost the port, hence the test only now. The bell stays in the painter's
    // output until the next flush.
    if (port_.isReady()) painter_->soundAlarm();
  }

  // The output is gone from the painter even if the write fails. That does no harm, because the
  // port is then not ready and setUp() makes a new painter.
  void flush() { port_.write(painter_->takeOutput()); }

  model::Terminal terminal_{kDialect, *this, {model::kPrintScreenKey, model::kPauseKey}};
  Port port_;
  Discovery discovery_{port_};
  std::optional<Painter> painter_;  // whenever the port is ready
  CharacterDecoder characters_;
  ScanCodeDecoder scanCodes_;
  Tracer trace_;
  bool fresh_ = true;
};

}  // namespace

extern "C" void SERTERM(TermReq* request) {
  // Made at the first call and kept for all later ones. Nothing here locks it, so calls must not
  // overlap.
  static SerialTerminal terminal;
  terminal.serve(*request);
}

}  // namespace kova::serterm
