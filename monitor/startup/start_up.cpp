#include "monitor/startup/start_up.h"

#include <future>

#include "monitor/core/command_table.h"
#include "monitor/core/dispatcher.h"

namespace kova::monitor {
namespace {

constexpr Name<4> kStartUpTransaction = "INIT";

struct InstalledKeys : TaskState {
  std::optional<KeyMapTable> table;
};

// A monitor that is stopping runs nothing.
void runAndWait(Monitor& monitor, const std::function<void(Task&)>& body) {
  auto ended = std::make_shared<std::promise<void>>();
  const std::future<void> end = ended->get_future();
  // The promise is never kept, but broken when the task goes: after its commit, and however it ended.
  monitor.dispatcher().start(
      {.tranId = kStartUpTransaction, .body = [&body, ended = std::move(ended)](Task& task) { body(task); }});
  end.wait();
}

Response installGroup(Task& task, const Request& request) {
  auto* const installed = task.findState<InstalledKeys>();
  const KeyMapTable& table = request.operand<KeyMapTable>(Slot::p0);
  if (installed == nullptr || table.count > KeyMapTable::kCapacity) return Condition::invReq;
  installed->table = table;
  return {};
}

// No link carries this question, so the partner is always out of reach.
Response queryPartner(Task&, const Request& request) {
  fillBytes(request.bytes(Slot::p0, request.length()), 0);
  return Condition::sysIdErr;
}

}  // namespace

StartUp::StartUp(Monitor& monitor) : monitor_(monitor) {
  monitor.commands().serve(Command::installGroup, installGroup);
  monitor.commands().serve(Command::partnerQuery, queryPartner);
}

void StartUp::start() {
  runAndWait(monitor_, [](Task& task) { task.runProgram("TBLPURGE", {}); });
}

TerminalStartUp initialiseTerminal(Monitor& monitor, Name<4> termId) {
  TerminalStartUp outcome{};
  runAndWait(monitor, [&](Task& task) {
    const auto& installed = task.state<InstalledKeys>();
    task.block().eibTrmId = termId;
    task.runProgram("TBLINIT", bytesOf(outcome.results));
    outcome.keys = installed.table;
  });
  return outcome;
}

}  // namespace kova::monitor
