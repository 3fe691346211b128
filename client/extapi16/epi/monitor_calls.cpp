/*
 * Checks the monitor's state and sends it work, as program calls or as interval-control requests.
 * callProgram() and requestStart() both check the monitor first and then let go of the anchor lock
 * for the call itself, so session and terminal may have changed when they return. Each turns its
 * outcome into a Failure, which startTransaction() also records through Call::fail().
 */
#include "client/extapi16/epi/monitor_calls.h"

#include "client/extapi16/call_entries.h"
#include "client/timereq/interval_client.h"
#include "common/ice_request.h"
#include "kova/state.h"

namespace kova::epi {
namespace {

constexpr std::uint16_t kMonitorFailed = 5;

Failure callProgram(Call& call, Name<8> program, Bytes commarea) {
  if (const Failure failure = checkMonitor(call.session())) return failure;

  const Loan loan(commarea);
  EciParmBlock block{};
  block.callType = XC_CALL_SYNC;
  block.programName = program;
  block.commarea = loan.address();
  block.commareaLength = static_cast<std::int16_t>(commarea.size());
  block.blockVersion = BlockVersion::internal;
  const CallCode code = call.unlocked([&block] { return _QrnExternalCall(&block); });
  return code == XC_RC_OK ? Failure{} : Failure{EPI_CAUSE_CALL_FAILED, static_cast<std::uint32_t>(code)};
}

Failure requestStart(Call& call, ConstBytes input) {
  Terminal& terminal = call.terminal();
  if (const Failure failure = checkMonitor(call.session())) return failure;
  // Its end is among the events still to be taken, and its id may be another terminal's by now.
  if (!terminal.block) return systemFailure(Status::invalidHandle);

  // The request carries only the address of this copy, so the copy belongs to the terminal and
  // outlives this call.
  terminal.startData.free();
  if (const Status status = sharedCopyOf(input).moveTo(terminal.startData); status != Status::ok) {
    return systemFailure(status);
  }
  IceRequest request{};
  request.requestCode = IceRequestCode::add;
  request.subtype = IceSubtype::external;
  request.elementType = IceElementType::terminalInput;
  request.elementKind = IceElementKind::terminalInput;
  request.dataKind = IceDataKind::queuedInput;
  request.termId = terminal.id;
  request.data = terminal.startData.address();
  request.dataLength = static_cast<std::uint32_t>(input.size());
  const std::uint32_t code = call.unlocked([&request] { return askIntervalControl(request); });
  return code == 0 ? Failure{} : Failure{EPI_CAUSE_SYSTEM_ERROR, code};
}

}  // namespace

Failure checkMonitor(Session& session) {
  const std::uint16_t state = _QrnGetKovaState(&session.monitorCookie);
  const bool saysRunning = state == QRN_STATE_RUNNING;
  if (saysRunning && os::isAlive(monitorProcess(session.monitorCookie))) return {};
  // Makes the event thread list its terminals again instead of sitting out its wait of up to 5000
  // ms.
  session.wake.post();
  // A monitor that was killed has left its last state behind.
  return {EPI_CAUSE_NO_MONITOR, saysRunning ? 0U : state};
}

// The low 16 bits of a cookie are the process id: 0x00120034 gives 0x0034, which is 52.
os::ProcessId monitorProcess(std::uint32_t cookie) { return static_cast<std::uint16_t>(cookie); }

std::uint16_t endReasonIfMonitorLost(std::uint32_t cookie) {
  // Looked up before the state call, which gets a pointer to this copy of the cookie and may
  // change it.
  const bool alive = os::isAlive(monitorProcess(cookie));
  const std::uint16_t state = _QrnGetKovaState(&cookie);
  if (alive && state == QRN_STATE_RUNNING) return 0;
  // A dead process whose state still reads running ends as stopped; only kMonitorFailed gives the
  // failed reason.
  return state == kMonitorFailed ? EPI_END_MONITOR_FAILED : EPI_END_MONITOR_STOPPED;
}

Failure callInstallProgram(Call& call, EpiInstallArea& area) {
  if (const Failure failure = callProgram(call, kInstallProgram, bytesOf(area))) return failure;
  // The call can succeed while the program itself refuses, so the area's result is checked as
  // well.
  return area.result == 0 ? Failure{} : Failure{EPI_CAUSE_INSTALL_REFUSED, area.result};
}

Failure callServiceProgram(Call& call, EpiServiceArea& area) {
  if (const Failure failure = callProgram(call, kTerminalServiceProgram, bytesOf(area))) return failure;
  return area.cause == 0 ? Failure{} : Failure{area.cause, area.response};
}

EpiResult startTransaction(Call& call, ConstBytes input) {
  Terminal& terminal = call.terminal();
  // Set before requestStart() gives up the lock, so that other threads see the start and the event
  // thread can move it on to running.
  terminal.transaction = Terminal::Transaction::requested;
  const Failure failure = requestStart(call, input);
  if (!failure) return EPI_OK;
  // The monitor may have started a transaction of its own meanwhile.
  if (terminal.transaction == Terminal::Transaction::requested) terminal.transaction = Terminal::Transaction::none;
  return call.fail(failure);
}

}  // namespace kova::epi
