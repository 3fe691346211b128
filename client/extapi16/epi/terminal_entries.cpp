// The entries that add and delete terminals, and set what the monitor may do with them.

#include "client/extapi16/epi/event_thread.h"
#include "client/extapi16/epi/monitor_calls.h"
#include "platform/base/text.h"
#include "terminal/stream/codes.h"

namespace kova::epi {
namespace {

// Callers hand these structures in through an untyped pointer, so their sizes are part of the
// interface. The form with an id takes five bytes more.
static_assert(sizeof(EpiTermDetails) == 29 && sizeof(EpiTermDetailsWithId) == 34);

// Enter, a cursor address, the command, and an order that ends it.
constexpr std::string_view kSignOffInput{"'\0\1CESF LOGOFF\x11", 15};

// Four characters, or fewer and a zero byte.
Name<4> nameAt(const char* text) { return Name<4>(leadingText(text, Name<4>::size())); }

EpiInstallArea installArea(const char* termId, const char* model, const TerminalBlock& block) {
  using Naming = EpiInstallArea::Naming;
  EpiInstallArea area{};
  area.function = EpiInstallArea::Function::pseudoTerminal;
  // An id wins over a model: with both given the naming is byId, although the model is still
  // copied below. With neither, the naming is anonymous.
  area.naming = termId != nullptr ? Naming::byId : model != nullptr ? Naming::byModel : Naming::anonymous;
  if (termId != nullptr) area.termId = nameAt(termId);
  if (model != nullptr) area.model = nameAt(model);
  area.owner = os::currentProcess();
  area.link = block.address();
  return area;
}

// Reads the area as the install program has left it, so it belongs after a successful install().
// The error attributes and the printer flag are fixed here and do not come from the area.
void describe(const EpiInstallArea& area, EpiTermDetails& details) {
  setText(details.NetName, area.netName.view());
  details.Rows = area.rows;
  details.Columns = area.columns;
  details.MaxData = area.maxData;
  details.ErrorOnLastRow = 1;
  details.ErrorBright = 1;
  details.ErrorColour = static_cast<Byte>(stream::Colour::white);
  details.ErrorHighlight = static_cast<Byte>(stream::Highlight::normal);
  details.HasHighlight = area.highlight == EpiInstallArea::Highlight::present ? 1 : 0;
  details.HasColour = area.colour == EpiInstallArea::Colour::present ? 1 : 0;
  details.IsPrinter = 0;
}

// Writes the longer structure, so the caller's memory must have room for 34 bytes, not 29.
void describe(const EpiInstallArea& area, EpiTermDetailsWithId& details) {
  setText(details.TermId, area.termId.view());
  describe(area, details.Details);
}

// The terminal is complete before the event thread sees it, since its first event may be waiting already.
Failure install(Call& call, Terminal& terminal, const char* termId, const char* model, EpiInstallArea& area) {
  Session& session = call.session();
  const auto block = std::make_shared<TerminalBlock>();
  if (const Status status = block->open(); status != Status::ok) return systemFailure(status);

  area = installArea(termId, model, *block);
  // The program works on `area` in place. The id stored below and the details given to the
  // application are read from it afterwards.
  Failure failure = callInstallProgram(call, area);
  // Looked at again after the call, so that a session that has ended meanwhile gains no new
  // terminal.
  if (!failure && session.terminated) failure = {EPI_CAUSE_EVENTS_STOPPED};
  if (!failure) failure = watchTerminals(session);
  if (failure) {
    // The block's address was in the area given to the install program, so word is left in the
    // block before this side lets go of it.
    block->abandon();
    return failure;
  }
  // Filled in after every step has succeeded. Until then the stage is beingAdded, and a wait for
  // any terminal does not count this one as a source of events.
  terminal.id = area.termId;
  terminal.monitorCookie = session.monitorCookie;
  terminal.block = block;
  terminal.stage = Terminal::Stage::added;
  return {};
}

}  // namespace

extern "C" EpiResult _KOVA_EpiAddTerminal(const void* /*ignored*/, const char* system, const char* termId,
                                          const char* model, EpiNotifyRoutine notify, void* details,
                                          std::int16_t* index) {
  Call call;
  if (call.refusal() != EPI_OK) return call.refusal();
  if (details == nullptr || index == nullptr) return call.fail({EPI_CAUSE_NULL_POINTER});
  Session& session = call.session();
  const std::string_view listed = session.listedSystem.view();
  // Compares as many characters as the listed name has and stops at the first difference. A null
  // `system` skips the check.
  if (system != nullptr && std::mismatch(listed.begin(), listed.end(), system).first != listed.end()) {
    return EPI_UNKNOWN_SYSTEM;
  }

  // The first empty slot gives the index, so the index of an ended terminal is used again: with
  // slots 0 and 1 taken and 2 empty, the new terminal gets 2.
  const auto place = std::ranges::find(session.terminals, nullptr);
  if (place == session.terminals.end()) return EPI_TOO_MANY_TERMINALS;
  // Filling the slot before install() reserves the index. A failed install empties it again.
  const auto terminal = *place = std::make_shared<Terminal>();
  terminal->index = static_cast<std::int16_t>(place - session.terminals.begin());
  terminal->notify = notify;

  EpiInstallArea area{};
  if (const Failure failure = install(call, *terminal, termId, model, area)) {
    *place = nullptr;
    return call.fail(failure);
  }
  // The session's version decides which structure `details` must point to. Nothing is written
  // there or to `index` unless the install succeeded.
  if (session.version == EPI_VERSION_1_2) {
    describe(area, *static_cast<EpiTermDetailsWithId*>(details));
  } else {
    describe(area, *static_cast<EpiTermDetails*>(details));
  }
  *index = terminal->index;
  return EPI_OK;
}

// Deleting means running a sign-off transaction on the terminal, which is why it must be idle.
// EPI_OK says that the sign-off was started; the slot is freed when the application takes the
// terminalEnded event.
extern "C" EpiResult _KOVA_EpiDelTerminal(std::int16_t index) {
  Call call(index);
  if (call.refusal() != EPI_OK) return call.refusal();
  Terminal& terminal = call.terminal();
  if (terminal.transaction != Terminal::Transaction::none) return EPI_TERMINAL_BUSY;

  terminal.stage = Terminal::Stage::beingDeleted;
  const EpiResult result = startTransaction(call, asBytes(kSignOffInput));
  // A start that was refused leaves the terminal as it was, so that the application can go on
  // using it.
  if (result != EPI_OK) terminal.stage = Terminal::Stage::added;
  return result;
}

extern "C" EpiResult _KOVA_EpiATIState(std::int16_t index, std::uint16_t* state) {
  Call call(index);
  if (call.refusal() != EPI_OK) return call.refusal();
  if (state == nullptr) return call.fail({EPI_CAUSE_NULL_POINTER});
  // `state` is both input and output: the wanted setting on entry, and on success the value that
  // the area holds after the call. A refused or failed call leaves it unchanged.
  if (*state < EPI_ATI_ON || *state > EPI_ATI_ASK) return EPI_BAD_ATI_STATE;

  EpiServiceArea area{};
  area.request = EpiServiceArea::Request::atiState;
  area.termId = call.terminal().id;
  area.atiState = AtiState{*state};
  if (const Failure failure = callServiceProgram(call, area)) return call.fail(failure);
  *state = static_cast<std::uint16_t>(area.atiState.value());
  return EPI_OK;
}

extern "C" EpiResult _KOVA_EpiSenseCode(std::int16_t index, std::uint16_t sense) {
  const Call call(index);
  if (call.refusal() != EPI_OK) return call.refusal();
  return sense == EPI_SENSE_OPERATION_CHECK || sense == EPI_SENSE_REJECT ? EPI_OK : EPI_BAD_SENSE;
}

}  // namespace kova::epi
