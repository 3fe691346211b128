// QRNTCPIN lets an external call install a terminal: it hands its COMMAREA, which begins with an
// EpiInstallArea, to terminal control, and terminal control answers there.

#include "common/epi_areas.h"
#include "common/service_request.h"
#include "resdef/command/task.h"

namespace kova::qrntcpin {
namespace {

constexpr Name<4> kNoInstallAreaAbend = "AEIV";

void install(command::Task& task) {
  auto* const area = recordIn<EpiInstallArea>(task.commarea());
  if (area == nullptr) task.abend(kNoInstallAreaAbend);

  const Loan loan(task.commarea());
  SvcRequest request = serviceRequest(svc::kInstallTerminal, area->termId);
  request.callerArea = loan.address();
  const SvcResult result = callService(task.taskArea(), request);
  if (result != SvcResult::done && area->result == 0) area->result = static_cast<std::uint16_t>(result);
}

}  // namespace

extern "C" std::int32_t QRNTCPIN(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, install);
}

}  // namespace kova::qrntcpin
