/*
 * Connects the terminals to the rest of the monitor. The constructor registers the commands, the
 * service requests, the source of starts and the built-in transaction; after that, requests arrive
 * through those handlers, are matched to a terminal by name and are passed on to it. Ends of
 * processes arrive through ownerWatch_ and lead to a check of each known terminal.
 */
#include "monitor/terminal/terminal_control.h"

#include "monitor/core/dispatcher.h"
#include "monitor/terminal/screen_commands.h"
#include "monitor/terminal/status_commands.h"

namespace kova::monitor {
namespace {

constexpr Name<4> kExitTransaction = "EXIT";

// The type that a locate request reports. Signing off may release only a pseudo-terminal.
constexpr Byte kOwnedType = 1;
constexpr Byte kReleasableType = 2;

// VIDONLY does it where it can.
void endOwnTerminal(Task& task) {
  const auto* const dialogue = task.facility<Dialogue>();
  if (dialogue == nullptr) return;
  const bool released = isLocalVideo(*dialogue->terminal().entry().get()) && !task.runProgram("VIDONLY", {});
  // This runs inside a task of the same terminal, which is therefore busy: the release is noted
  // now and takes effect when the task has ended.
  if (!released) dialogue->terminal().release(EndReason::released);
}

}  // namespace

TerminalControl::TerminalControl(Monitor& monitor)
    : terminals_(monitor), ownerWatch_([this](os::ProcessId) {
        // The process id is not used. Each terminal looks at its own link, and checkOwner changes
        // nothing where the owner is still there.
        for (Terminal* terminal : terminals_.known()) terminal->checkOwner();
      }) {
  serveScreenCommands(monitor.commands(), maps_);
  serveStatusCommands(monitor.commands(), terminals_);
  serveRequests(monitor.services());
  monitor.starts().useTerminals(*this);
  monitor.dispatcher().addBuiltIn(kExitTransaction, endOwnTerminal);
}

void TerminalControl::serveRequests(Services& services) {
  // Makes a handler that finds the terminal named in the request and applies action to it. The
  // parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
  const auto actingOnTerminal = [this](void action(Terminal&)) {
    return [this, action](QrnTaskArea&, SvcRequest& request) {
      Terminal* const terminal = terminals_.find(Name<4>(request.key));
      if (terminal == nullptr) return SvcResult::notFound;
      action(*terminal);
      return SvcResult::done;
    };
  };
  services.serve(svc::kActForTerminal,
                 actingOnTerminal([](Terminal& terminal) { terminal.release(EndReason::released); }));
  services.serve(svc::kAcquireTerminal, actingOnTerminal([](Terminal& terminal) { terminal.offerStarts(); }));
  services.serve(svc::kInstallTerminal, [this](QrnTaskArea&, SvcRequest& request) { return install(request); });
  for (const SvcFunction function : {svc::kLocateTerminal, svc::kLocateFacility}) {
    services.serve(function, [this](QrnTaskArea&, SvcRequest& request) { return locate(request); });
  }
  services.serve(IceElementType::terminalInput, [this](IceRequest& request) { return takeInput(request); });
}

void TerminalControl::quiesce() {
  // Idle terminals end here, busy ones when their task does.
  for (Terminal* terminal : terminals_.known()) terminal->release(EndReason::monitorStopped);
}

bool TerminalControl::knows(Name<4> termId) { return terminals_.find(termId) != nullptr; }

void TerminalControl::startIsDue(Name<4> termId) {
  // A terminal that is not in the table has no owner and could not run the start, so none is
  // created for it.
  if (Terminal* terminal = terminals_.findKnown(termId)) terminal->offerStarts();
}

SvcResult TerminalControl::install(SvcRequest& request) {
  // The caller's area is read in two ways, and the function field decides which one holds. An area
  // that fits neither is refused.
  auto* const area = request.callerArea.as<EpiInstallArea>().get();
  auto* const ownerArea = request.callerArea.as<OwnerInstallArea>().get();
  if (area != nullptr && area->function == EpiInstallArea::Function::pseudoTerminal) {
    terminals_.installPseudoTerminal(*area);
  } else if (ownerArea != nullptr && ownerArea->request.function == EpiInstallArea::Function::ownedTerminal) {
    terminals_.installOwnedTerminal(*ownerArea);
  } else {
    return SvcResult::refused;
  }
  // done means that the request was served, not that the terminal was installed: that result
  // stands in the area.
  return SvcResult::done;
}

SvcResult TerminalControl::locate(SvcRequest& request) {
  Terminal* const terminal = terminals_.find(Name<4>(request.key));
  if (terminal == nullptr) return SvcResult::notFound;
  request.answer = terminal->entry().as();
  request.state = terminal->status().isPseudoTerminal ? kReleasableType : kOwnedType;
  return SvcResult::done;
}

IceAnswer TerminalControl::takeInput(const IceRequest& request) {
  Terminal* const terminal = terminals_.findKnown(request.termId);
  if (terminal == nullptr) return IceAnswer::unknownTerminal;
  // The block stays in scope until the stream has been parsed, as the stream lies in that shared
  // memory.
  const auto block = os::SharedBlock::get(request.data);
  const auto stream = block ? request.data.resolve(request.dataLength) : std::nullopt;
  // An unreadable, empty or oversized stream gives notServed; a terminal that is ending or already
  // holds a key gives unavailable.
  if (!stream || stream->empty() || stream->size() > kMaxStreamSize) return IceAnswer::notServed;
  return terminal->accept(Input::parse(*stream)) ? IceAnswer::accepted : IceAnswer::unavailable;
}

}  // namespace kova::monitor
