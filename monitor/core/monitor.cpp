#include "monitor/core/monitor.h"

#include <fmt/core.h>

#include <cstdlib>

#include "common/rm_registry.h"
#include "common/system_names.h"
#include "kova/state.h"
#include "monitor/core/command_entry.h"
#include "monitor/core/command_table.h"
#include "monitor/core/definitions.h"
#include "monitor/core/dispatcher.h"
#include "monitor/core/log.h"
#include "monitor/core/request_queues.h"
#include "monitor/core/required.h"
#include "monitor/core/scheduler.h"
#include "monitor/core/starts.h"
#include "monitor/core/tracing.h"

namespace kova::monitor {
namespace {

using namespace std::chrono_literals;

constexpr auto kStopLookInterval = 50ms;
constexpr auto kWaitNoticeAfter = 2s;

// How long an immediate shutdown waits for cancelled tasks, unless its request says otherwise.
constexpr std::chrono::milliseconds kImmediateGrace = 5s;

// The entries in the task area are plain functions, and a process has one monitor.
Monitor* theMonitor = nullptr;

void serviceEntry(QrnTaskArea* area, SvcRequest* request) { theMonitor->services().answer(*area, *request); }
void intervalEntry(IceRequest* request) { theMonitor->services().answer(*request); }

// The mutex comes free however its owner ends, so a killed monitor never stands in the way of the next.
os::Mutex claimMachine() {
  require(os::joinMachine(), "the machine " + os::machinePath());
  os::Mutex claim = required(os::Mutex::openOrCreate(kMonitorMutexName), "the monitor's mutex");
  if (claim.request(os::kNoWait) != Status::ok) {
    throw std::runtime_error(
        "a monitor is already running on this machine. Stop it with \"kova stop\", or set KOVA_MACHINE to another "
        "name to run a second system.");
  }
  return claim;
}

// A client that outlived an earlier monitor may still hold the block.
os::SharedBlock clearedBlock(std::string_view name, std::size_t size) {
  os::SharedBlock block = required(os::SharedBlock::openOrCreate(name, size), name);
  fillBytes(block.bytes(), 0);
  return block;
}

// The state word is the number that the phase's digit stands for.
void publishPhase(QrnGlobalArea& global, MonitorPhase phase) {
  global.phase = phase;
  _QrnPutKovaState(phase == MonitorPhase::absent ? 0 : static_cast<char>(phase) - '0');
}

}  // namespace

struct Monitor::Core {
  explicit Core(Monitor& monitor) : programs(monitor), starts(monitor), dispatcher(monitor) {}

  os::Mutex claim = claimMachine();
  Definitions definitions;
  os::SharedBlock global = clearedBlock(kGlobalAreaName, sizeof(QrnGlobalArea));
  os::SharedBlock control = required(os::SharedBlock::allocate(sizeof(ControlBlock)), "the control block");
  os::SharedBlock ownArea = required(os::SharedBlock::allocate(sizeof(QrnTaskArea)), "the task area");
  os::SharedBlock registry = required(os::SharedBlock::allocate(sizeof(QrnRmRegistry)), "the registry");
  os::SharedBlock activeMark;
  QrnTaskArea prototypeArea{};
  Loan commandLoan{&monitor::commandEntry};
  Loan serviceLoan{&serviceEntry};
  Loan intervalLoan{&intervalEntry};

  std::mutex stopMutex;
  std::condition_variable stopRequested;
  StopState stop = StopState::running;
  std::stop_source stopping;

  CommandTable commands;
  Services services;
  Programs programs;
  Starts starts;
  std::optional<Tracing> tracing;
  std::optional<Scheduler> scheduler;
  Dispatcher dispatcher;
  std::optional<RequestQueues> queues;
};

Monitor::Monitor() : core_(std::make_unique<Core>(*this)) {
  theMonitor = this;
  fillAreas();
  _QrnInitData(&global());
  _QrnPutKovaPid(os::currentProcess());
  publishPhase(global(), MonitorPhase::starting);
  core_->tracing.emplace(*this);
  core_->scheduler.emplace(*this);
  core_->queues.emplace(*this);
  services().serve(IceRequestCode::shutdown, [this](IceRequest&) {
    if (global().isStopping()) requestStop(global().stopState);
    return IceAnswer::accepted;
  });
}

Monitor::~Monitor() {
  endComponents();
  publishPhase(global(), MonitorPhase::absent);
}

// Last to first, and then the queues, whose readers serve all that was written to them before.
void Monitor::endComponents() {
  if (!core_->queues) return;
  core_->queues->stopServing();
  while (!components_.empty()) components_.pop_back();
  core_->queues.reset();
}

void Monitor::fillAreas() {
  const resdefs::SystemDefinition& system = definitions().system();
  QrnGlobalArea& area = global();
  area.sysName = Name<8>(system.sysName.text());
  area.sysId = Name<4>(system.sysId.text());
  area.tranTable = definitions().transactionTable();
  area.initialTransaction = system.initialTransaction;
  area.stopBlock = core_->control.address<ControlBlock>();
  area.resourceManagers = core_->registry.address<QrnRmRegistry>();
  area.letters = englishLetters();
  area.netbiosSessions = system.netbiosSessions;
  area.priorityOffset = static_cast<std::int16_t>(system.priorityOffset);
  area.switchState = system.statistics == resdefs::YesNo::yes ? SwitchState::enabled : SwitchState::disabled;
  area.taskCounter = core_->control.as<ControlBlock>()->taskNumber = Packed<4>(0);

  prototypeArea() = {.global = core_->global.address<QrnGlobalArea>(),
                     .processId = os::currentProcess(),
                     .taskValue = "KOVA",
                     .tranTable = area.tranTable,
                     .serviceEntry = core_->serviceLoan.entry<ServiceEntry>(),
                     .intervalEntry = core_->intervalLoan.entry<IntervalEntry>()};
}

void Monitor::run(const std::function<void()>& whenReady) {
  try {
    startUp();
  } catch (...) {
    requestStop(StopState::immediate);
    shutDown();
    throw;
  }
  if (whenReady) whenReady();
  {
    std::unique_lock lock(core_->stopMutex);
    core_->stopRequested.wait(lock, [this] { return core_->stop != StopState::running; });
  }
  logLine(fmt::format("System {} is shutting down", global().sysName.text()));
  shutDown();

  // The components, and a drain of the trace, may still log as they end.
  endComponents();
  core_->tracing->end();
  logLine(fmt::format("System {} has stopped", global().sysName.text()));
}

void Monitor::startUp() {
  taskArea() = prototypeArea();
  core_->queues->start();
  scheduler().start();
  for (; startedComponents_ < components_.size(); ++startedComponents_) components_[startedComponents_]->start();
  core_->activeMark = clearedBlock(kActiveMarkName, 1);
  publishPhase(global(), MonitorPhase::ready);
  logLine(fmt::format("System {} (id {}) is ready", global().sysName.text(), global().sysId.text()));
}

void Monitor::requestStop(StopState how) {
  const std::lock_guard lock(core_->stopMutex);
  if (core_->stop != StopState::immediate) core_->stop = how;
  if (!global().stopsAtOnce()) global().stopState = core_->stop;
  core_->stopRequested.notify_all();
}

void Monitor::shutDown() {
  publishPhase(global(), MonitorPhase::ending);
  core_->activeMark = {};
  while (startedComponents_ > 0) components_[--startedComponents_]->quiesce();
  dispatcher().close();
  core_->stopping.request_stop();
  scheduler().stop();
  waitForTasks();
}

void Monitor::waitForTasks() {
  for (auto waited = 0ms; !global().stopsAtOnce(); waited += kStopLookInterval) {
    if (dispatcher().waitUntilIdle(kStopLookInterval)) return;
    if (waited == kWaitNoticeAfter) logLine("Waiting for running tasks; \"kova stop --immediate\" cancels them");
  }
  dispatcher().cancelAll();
  const std::chrono::milliseconds requested(core_->control.as<ControlBlock>()->immediateStopValue);
  if (dispatcher().waitUntilIdle(requested.count() != 0 ? requested : kImmediateGrace)) return;

  // A program that issues no command cannot be stopped. To the files and the clients this is like a kill.
  logLine("Some tasks did not end: the monitor stops without them, and their changes are undone");
  std::_Exit(EXIT_FAILURE);
}

std::stop_token Monitor::stopping() const { return core_->stopping.get_token(); }
CommandTable& Monitor::commands() { return core_->commands; }
Definitions& Monitor::definitions() { return core_->definitions; }
Dispatcher& Monitor::dispatcher() { return core_->dispatcher; }
Programs& Monitor::programs() { return core_->programs; }
Scheduler& Monitor::scheduler() { return *core_->scheduler; }
Services& Monitor::services() { return core_->services; }
Starts& Monitor::starts() { return core_->starts; }
QrnGlobalArea& Monitor::global() { return *core_->global.as<QrnGlobalArea>(); }
QrnTaskArea& Monitor::taskArea() { return *core_->ownArea.as<QrnTaskArea>(); }
QrnTaskArea& Monitor::prototypeArea() { return core_->prototypeArea; }
FarCode<CommandEntry> Monitor::commandEntry() const { return core_->commandLoan.entry<CommandEntry>(); }

}  // namespace kova::monitor
