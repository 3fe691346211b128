/*
 * Runs a terminal window on a thread of its own and serves the owner's requests one at a time.
 * _TERMWIN builds the single WindowTerminal and waits until its thread has made the window and the
 * session; _TERMWIN_REQUEST then hands requests to serve(). Showing and hiding are posted to the
 * window's thread and awaited through `stepDone_`, while reads and other commands run on the
 * caller's thread under the session's lock. Keys and clicks enter the session from the window's
 * thread and wake a waiting read through events. Ending quits the window's loop and joins the
 * thread before the events are closed.
 */
#include "terminal/termwin/termwin.h"

#include "client/timereq/timereq.h"
#include "common/ice_request.h"
#include "common/log_element.h"
#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "common/trace.h"
#include "platform/files/module.h"
#include "platform/files/paths.h"
#include "platform/process/thread.h"
#include "terminal/termres/termres.h"
#include "terminal/termwin/messages.h"
#include "terminal/termwin/session.h"

namespace kova::termwin {
namespace {

constexpr std::int32_t kFailed = -1;
constexpr MessageId kUnknownLetter = "QRN3500E";
constexpr Name<4> kExitTransaction = "EXIT";

constexpr os::Milliseconds kStartLimit{60'000};
// A read that nobody interrupts still asks after each such round whether it has been abandoned.
constexpr os::Milliseconds kReadRound{8000};
constexpr os::Milliseconds kPollingWait{1000};

// Commands that would show nothing, and so leave a hidden window hidden.
constexpr std::string_view kUnseenCommands = "37:K";

// Of the presentation space, as traces give them.
constexpr unsigned kCellFormat = 112;
constexpr unsigned kAttributeBytes = 3;

// The public calls are the owner's; the window's thread runs what is posted to it, and the window procedure.
class WindowTerminal : os::WindowProcedure {
 public:
  explicit WindowTerminal(TermReq& request) : request_(request) {}
  ~WindowTerminal() override { end(); }

  std::int32_t start() {
    Status status = Status::ok;
    // A step runs only if those before it succeeded, so `status` keeps the first failure.
    for (os::Event* event : {&stepDone_, &keyQueued_, &readDone_, &interrupted_}) {
      if (status == Status::ok) status = os::Event::create().moveTo(*event);
    }
    // The thread keeps `this`, so the object must stay where it is; theTerminal() builds it in
    // place for that reason.
    if (status == Status::ok) status = os::Thread::start([this] { runWindow(); }).moveTo(thread_);
    if (status == Status::ok) status = stepDone_.wait(kStartLimit);
    if (status != Status::ok) return static_cast<std::int32_t>(codeOf(status));
    // `stepDone_` is posted whether or not the window could be made, so the session tells the two
    // cases apart.
    if (session_) return 0;
    // The thread still has a module to unload, which it could not do while the caller unloads this one.
    thread_.join();
    return kFailed;
  }

  std::int32_t serve() {
    TerminalIo& io = request_.io;
    trace_ = Tracer(request_.taskArea.get()).numbered(request_.eibTaskN).stamped();
    const ConstBytes traced = model::tracedPart(io, offsetof(TerminalIo, maxLength));
    trace_.point(trace_class::kModuleEntry, "35T01", io.buffer.raw(), TraceWord::of(traced.subspan(sizeof io.length)));

    const Status status = thread_ ? obey(io) : Status::invalidHandle;
    if (status != Status::ok && io.request == TerminalRequest::run) io.length = 0;
    // A letter holds for one call: unless the caller sets another, the next request runs a
    // command.
    io.request = TerminalRequest::run;
    trace_.point(trace_class::kModuleExit, "35T02", TraceWord::of(traced), status);
    return status == Status::ok ? 0 : kFailed;
  }

  void interrupt() const { interrupted_.post(); }
  [[nodiscard]] const std::string& problem() const { return problem_; }

 private:
  Status obey(TerminalIo& io) {
    switch (io.request) {
      case TerminalRequest::run: return runCommand(io);
      case TerminalRequest::show: return inWindowThread(&WindowTerminal::show);
      case TerminalRequest::hide: return inWindowThread(&WindowTerminal::hide);
      case TerminalRequest::end: end(); return Status::ok;
    }
    if (const QrnTaskArea* taskArea = request_.taskArea.get()) {
      writeLogLine(*taskArea, messageLine(kUnknownLetter, asText(bytesOf(io.request))));
    }
    return Status::ok;
  }

  Status runCommand(TerminalIo& io) {
    const TerminalEntry* entry = request_.terminal.get();
    // Binding otherwise happens in show() or read(). A printer does not have its window shown
    // here, so it is bound at this point.
    if (entry != nullptr && isPrinter(entry->type)) {
      if (!session_->bind()) return Status::invalidAddress;
    } else if (request_.windowShown == 0 && kUnseenCommands.find(static_cast<char>(io.command)) == std::string::npos) {
      if (const Status status = inWindowThread(&WindowTerminal::show); status != Status::ok) return status;
    }

    io.executing = 'S';
    Status status = Status::ok;
    if (io.command == TerminalCommand::readModified || io.command == TerminalCommand::readUnsolicited) {
      status = read(io);
    } else if (!session_->run()) {
      status = Status::invalidFunction;
    }
    io.executing = 'N';
    return status;
  }

  Status read(TerminalIo& io) {
    if (!session_->bind()) return Status::invalidAddress;
    const bool polls = io.command == TerminalCommand::readUnsolicited;
    if (polls) {
      keyQueued_.reset();
      // How the wait ends does not matter: startRead() looks at the queue itself and finds keys
      // from before the reset as well.
      keyQueued_.wait(kPollingWait);
    }
    session_->startRead(polls);
    for (const os::EventHandle events[] = {readDone_.handle(), interrupted_.handle()};;) {
      const Result<std::size_t> posted = os::waitAny(events, kReadRound);
      if (posted && events[*posted] == readDone_) return Status::ok;
      // A timeout is no failure; it goes on to the same question as an interrupt.
      if (!posted && posted.status() != Status::timeout) return posted.status();
      // Reset before asking, so that an interrupt which arrives after the question is noticed in
      // the next round.
      interrupted_.reset();
      // False also when a key has completed the read in the meantime; the next wait then finds
      // `readDone_` posted.
      if (!session_->abandonRead()) continue;
      io.command = TerminalCommand::failed;
      return Status::ok;
    }
  }

  Status inWindowThread(Status (WindowTerminal::*step)()) {
    // Must come before the post, or the step's own signal could be wiped out. A call from the
    // window's thread would wait for itself.
    stepDone_.reset();
    window_->post([this, step] {
      stepResult_ = (this->*step)();
      stepDone_.post();
    });
    const Status waited = stepDone_.wait();
    return waited == Status::ok ? stepResult_ : waited;
  }

  void end() {
    if (thread_ && session_) window_->post([this] { window_->quit(); });
    // The window's thread still posts to the events, so they may be closed only after it has
    // ended.
    thread_.join();
    for (os::Event* event : {&stepDone_, &keyQueued_, &readDone_, &interrupted_}) event->close();
  }

  void runWindow() {
    // Declared first so that it is unloaded last, after the window made from its resources is
    // gone.
    os::Module module;
    if (const os::WindowResources* resources = loadResources(module))
      window_ = os::openWindow(*resources, *this, problem_);
    if (window_) session_.emplace(request_, *window_, Session::Signals{readDone_.handle(), keyQueued_.handle()});
    if (window_ && request_.windowShown != 0) show();
    // Posted without a window too; otherwise start() would sit out its whole limit of a minute.
    stepDone_.post();
    if (!window_) return;
    window_->run();
    window_.reset();
  }

  // One in a work directory comes first, if it can be loaded.
  const os::WindowResources* loadResources(os::Module& module) {
    for (const std::string& name : {std::string("termres.dll"), os::installRoot() + "/programs/TERMRES.DLL"}) {
      if (module.load(name) != Status::ok) continue;
      // A module that loads but lacks the entry is passed over, and the next name is tried.
      if (auto* const entry = module.entry<decltype(TERMRES)>("TERMRES")) return entry();
    }
    problem_ = "cannot load TERMRES: " + module.problem() + ". Run make again.";
    return nullptr;
  }

  Status show() {
    trace_.point(trace_class::kInnerEntry, "35T11");
    // The bind comes first because prepareSpace() reads the screen and the code page that belong
    // to the request.
    const bool bound = session_->bind();
    if (bound) {
      session_->open(prepareSpace(*request_.io.screen.get()));
      window_->show();
      request_.windowShown = 1;
    }
    const Status status = bound ? Status::ok : Status::invalidAddress;
    trace_.point(trace_class::kInnerExit, "35T13", status);
    return status;
  }

  // True when the presentation space is a new one. It has one row more than the screen, for the status line.
  bool prepareSpace(const ScrnDesc& screen) {
    const os::Extent space{screen.rows + 1U, screen.columns};
    // About three quarters of the space: 24 rows of 80 make a space of 25 by 80, of which 25 * 3 /
    // 4 + 1 = 19 rows and 81 * 3 / 4 = 60 columns are asked for.
    const os::Extent visible{space.rows * 3 / 4 + 1, (space.columns + 1) * 3 / 4};
    const os::CellSize cell = window_->prepare(space, codePageOf(request_), visible);
    // Stores the new extent and compares the old one with it. `space_` starts as zero by zero, so
    // the first space counts as new and show() erases the screen.
    const bool isNew = std::exchange(space_, space) != space;
    if (isNew) {
      trace_.point(trace_class::kInnerEvent, "35T21", space.rows, space.columns);
      trace_.point(trace_class::kInnerEvent, "35T22", kCellFormat, kAttributeBytes);
      trace_.point(trace_class::kInnerEvent, "35T23", codePageOf(request_), Status::ok);
    }
    trace_.point(trace_class::kInnerEvent, "35T24", cell.height, cell.width);
    return isNew;
  }

  Status hide() {
    session_->close();
    window_->hide();
    request_.windowShown = 0;
    return Status::ok;
  }

  void onKey(const os::KeyStroke& stroke) override { session_->press(stroke); }
  void onClick(os::Place place, bool twice) override { session_->click(place, twice); }
  void onFocus(bool capsLock) override { session_->setCapsLock(capsLock); }

  // It is for the monitor to end the terminal.
  void onClose() override {
    // The window stays open after this; it goes when serve() gets the request to end.
    IceRequest start{.taskArea = request_.taskArea,
                     .termId = request_.eibTrmId,
                     .key = kExitTransaction,
                     .elementKind = IceElementKind::atTerminal,
                     .requestCode = IceRequestCode::add};
    _ICE_MANAGER(&start);
  }

  TermReq& request_;
  Tracer trace_;
  os::Event stepDone_;
  os::Event keyQueued_;
  os::Event readDone_;
  os::Event interrupted_;
  Status stepResult_ = Status::ok;
  std::string problem_;
  os::Extent space_{};
  std::unique_ptr<os::Window> window_;
  // Refers to the window, and is declared after it so that it is destroyed first.
  std::optional<Session> session_;
  os::Thread thread_;
};

std::optional<WindowTerminal>& theTerminal() {
  static std::optional<WindowTerminal> terminal;
  return terminal;
}

extern "C" std::int32_t _TERMWIN_REQUEST(WJXEIBLK*) { return theTerminal()->serve(); }

}  // namespace

extern "C" std::int32_t _TERMWIN(TermReq* request) {
  // Static, because the request keeps the entry after this call has returned.
  static const Loan requestEntry(_TERMWIN_REQUEST);
  // A terminal left from an earlier call is destroyed first, which ends its thread. One that fails
  // to start stays in place, so that its problem can still be asked for.
  const std::int32_t result = theTerminal().emplace(*request).start();
  if (result == 0) request->windowEntry = requestEntry.entry<CommandEntry>();
  return result;
}

extern "C" const char* kova_termwin_problem() { return theTerminal() ? theTerminal()->problem().c_str() : ""; }

extern "C" void kova_termwin_interrupt() {
  if (theTerminal()) theTerminal()->interrupt();
}

}  // namespace kova::termwin
