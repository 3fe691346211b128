// Any request slots, as an application might send them to the monitor's call listener: parameter blocks,
// far addresses of communication areas, units of work, status requests and handles, all as the bytes say.
//
// Each message is an options byte, the slot's bytes and its communication area (counted). The options say which
// fields keep the bytes and which are made what the application's stub would make them.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "client/xcalls/xcalls.h"
#include "common/global_area.h"
#include "common/pending_calls.h"
#include "fuzz/input.h"
#include "fuzz/support/system.h"
#include "monitor/core/dispatcher.h"
#include "platform/ipc/memory.h"
#include "platform/process/clock.h"
#include "platform/process/process.h"

namespace kova::fuzz {
namespace {

using namespace std::chrono_literals;

constexpr const char* kApplicationVariable = "KOVA_FUZZ_APPLICATION";
constexpr std::size_t kSlotAreaSize = kCallSlots * sizeof(EciRequestSlot);

// The application: a process of the machine that lives as long as the fuzzer, and only says who it is.
[[maybe_unused]] const bool kIsApplication = [] {
  if (std::getenv(kApplicationVariable) == nullptr) return false;
  std::printf("%u\n", os::currentProcess());
  std::fflush(stdout);
  for (char ignored; read(STDIN_FILENO, &ignored, 1) > 0;) {
  }
  _exit(0);
}();

os::ProcessId startApplication() {
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  setenv(kApplicationVariable, "1", 1);
  char program[] = "/proc/self/exe";
  char* const arguments[] = {program, nullptr};
  pid_t child = 0;
  const bool started = posix_spawn(&child, program, &actions, nullptr, arguments, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) std::abort();
  unsetenv(kApplicationVariable);
  close(toChild[0]);
  close(fromChild[1]);
  FILE* const said = fdopen(fromChild[0], "r");
  unsigned process = 0;
  if (std::fscanf(said, "%u", &process) != 1) std::abort();
  return process;
}

struct Application {
  os::ProcessId process = startApplication();
  os::SharedBlock area = *os::SharedBlock::allocate(kSlotAreaSize);
  std::array<os::Event, kCallSlots> taskEvents = [] {
    std::array<os::Event, kCallSlots> events;
    for (os::Event& event : events) event = *os::Event::create(os::EventState::posted);
    return events;
  }();
  os::Mutex slotMutex = *os::Mutex::create();
};

XcListenerAnchor& anchor(HostedSystem& system) {
  return *system.core().global().listenerAnchor.as<XcListenerAnchor>().get();
}

// A request is settled when the listener holds it no longer (it has been answered or refused), or keeps it on
// purpose: a status request until the status changes, and a request that goes on with a unit of work until that
// unit's task takes it. (The listener does not know whether the unit is still open: a request for one that is
// not is answered only by its time limit.)
bool isSettled(XcListenerAnchor& anchor, const EciRequestSlot& slot) {
  const PendingList list(anchor);
  const XcPendingNode* const node = list.find(slot);
  return node == nullptr || callKind(slot.block.callType).purpose == CallKind::Purpose::status ||
         node->requestTag == XcPendingNode::kFollowOnRequest;
}

bool isHeld(XcListenerAnchor& anchor, const EciRequestSlot& slot) { return PendingList(anchor).find(slot) != nullptr; }

bool settles(XcListenerAnchor& anchor, const EciRequestSlot& slot) {
  for (const auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
    if (isSettled(anchor, slot)) return true;
    std::this_thread::yield();
  }
  return false;
}

void send(Application& application, std::size_t number, Input& input, os::SharedBlock& commarea) {
  EciRequestSlot& slot = application.area.as<EciRequestSlot>()[number];
  const Byte options = input.next();
  const auto keeps = [options](unsigned bit) { return (options >> bit & 1) != 0; };
  copyPadded(bytesOf(slot), input.take(sizeof slot), 0);
  const ConstBytes commareaBytes = input.counted();
  if (!commareaBytes.empty()) {
    commarea = *os::SharedBlock::allocate(commareaBytes.size(), os::Sharing::gettable);
    copyBytes(commarea.bytes(), commareaBytes);
  }
  if (!keeps(0)) slot.header = RelayHeader::of<EciRequestSlot>(MessageKind::call);
  if (!keeps(1)) slot.appPid = application.process;
  if (!keeps(2)) slot.commareaBuffer = commarea ? commarea.address() : nullptr;
  if (!keeps(3)) slot.taskEvent = application.taskEvents[number];
  if (!keeps(4)) slot.slotMutex = application.slotMutex;
  if (!keeps(5)) slot.slotAreaBase = application.area.address();
  if (!keeps(6)) slot.monitorState = MonitorState::none;
  const std::size_t size = keeps(7) ? input.next() % sizeof slot : sizeof slot;
  EciLO_HandleMsg(&slot, static_cast<std::uint32_t>(size), application.process);
}

}  // namespace

void run(Input input) {
  static HostedSystem& system = HostedSystem::once("");
  static Application& application = []() -> Application& {
    // Programs that wait, and time limits, then take a hundredth of the time.
    os::setClockSpeed(100);
    return *new Application;
  }();
  application.area.giveTo(os::currentProcess());
  fillBytes(application.area.bytes(), 0);
  for (const os::Event& event : application.taskEvents) event.post();

  // As the stub does, a message goes in a slot that the listener does not hold.
  const auto slot = [&](std::size_t number) -> EciRequestSlot& {
    return application.area.as<EciRequestSlot>()[number];
  };
  std::vector<os::SharedBlock> commareas;
  std::vector<os::EventHandle> namedEvents;  // a task that keeps a unit of work open waits on the slot's
  while (!input.empty()) {
    std::size_t number = input.next() % kCallSlots;
    for (std::size_t tried = 0; tried < kCallSlots && isHeld(anchor(system), slot(number)); ++tried) {
      number = (number + 1) % kCallSlots;
    }
    if (isHeld(anchor(system), slot(number))) break;
    send(application, number, input, commareas.emplace_back());
    namedEvents.push_back(slot(number).taskEvent);
    expect(settles(anchor(system), slot(number)));
  }

  // As the stub does when its program ends: no task waits for a request that will not come. A task that took
  // a request meanwhile waits again once it has answered it.
  const auto abandon = [&] {
    for (EciRequestSlot& held : std::span(application.area.as<EciRequestSlot>(), kCallSlots)) {
      const os::MutexLock lock(application.slotMutex, os::Milliseconds(100));
      held.monitorState = MonitorState::abandoned;
    }
    for (const os::EventHandle event : namedEvents) event.post();
    EciLO_RollBackApp(application.process, nullptr);
  };
  bool idle = false;
  for (int round = 0; round < 3 && !idle; ++round) {
    abandon();
    idle = system.core().dispatcher().waitUntilIdle(5s);
  }
  expect(idle);
}

}  // namespace kova::fuzz
