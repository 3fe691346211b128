// The presentation interface's ways into the monitor: its state, its programs and its interval control.
// Any thread. Whatever takes a Call lets go of the anchor lock while it waits.
#pragma once

#include "client/extapi16/epi/anchor.h"
#include "common/epi_areas.h"

namespace kova::epi {

// Fails unless the monitor runs; also once after it has been restarted.
Failure checkMonitor(Session& session);

// The process of the monitor that a cookie stands for.
os::ProcessId monitorProcess(std::uint32_t cookie);

// 0 while that monitor runs, else the EPI_END_ value with which its terminals end.
std::uint16_t endReasonIfMonitorLost(std::uint32_t cookie);

Failure callInstallProgram(Call& call, EpiInstallArea& area);
Failure callServiceProgram(Call& call, EpiServiceArea& area);

// Hands the monitor `input` as if it had been typed at the call's terminal, which must be idle.
EpiResult startTransaction(Call& call, ConstBytes input);

}  // namespace kova::epi
