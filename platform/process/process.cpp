/*
 * Answers questions about the machine and its processes from the shared arena, and about the
 * environment from the C library. Most answers depend on having joined a machine; without one, no
 * process counts as alive and the current one is kNoProcess. The usage figures come from a walk
 * over the arena's objects.
 */
#include "platform/process/process.h"

#include <cstdlib>
#include <fstream>

#include "platform/arena/arena_file.h"
#include "platform/arena/chunks.h"
#include "platform/arena/objects.h"

namespace kova::os {
namespace {

void addToUsage(MachineUsage& usage, const arena::Object& object) {
  // Loaded once, so that the kind and the count come from the same state.
  const arena::State state = object.state.load();
  switch (state.tag.kind()) {
    // An unused slot returns here, before its name could be counted.
    case arena::Kind::none: return;
    case arena::Kind::block: ++usage.blocks; break;
    case arena::Kind::event:
    case arena::Kind::mutex: ++usage.semaphores; break;
    case arena::Kind::queue:
      ++usage.queues;
      usage.queuedElements += state.count;
      break;
  }
  if (object.name.load() != 0) ++usage.names;
}

}  // namespace

Status joinMachine() { return arena::join(); }

std::string machinePath() { return arena::arenaPath(); }

ProcessId currentProcess() { return arena::machine() != nullptr ? arena::self() : kNoProcess; }

bool isAlive(ProcessId process) {
  const arena::Arena* machine = arena::machine();
  return machine != nullptr && machine->isAlive(process);
}

// The seat is read before the check, so that a process that takes it over in between is not taken for this one.
std::optional<SystemProcess> systemProcess(ProcessId process) {
  const arena::Arena* machine = arena::machine();
  if (machine == nullptr) return std::nullopt;
  SystemProcess found{machine->seats[arena::seatOf(process)].linuxId.load()};
  if (!machine->isAlive(process)) return std::nullopt;
  // If the process has ended by now and the file cannot be opened, `program` stays empty.
  std::ifstream comm("/proc/" + std::to_string(found.id) + "/comm");
  std::getline(comm, found.program);
  return found;
}

std::optional<std::string> environmentValue(std::string_view variable) {
  // Copied because a string_view need not end in the null that getenv relies on. A variable set to
  // nothing gives an empty string, not nullopt.
  const char* value = std::getenv(std::string(variable).c_str());
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

MachineUsage machineUsage() {
  MachineUsage usage;
  const arena::Arena* machine = arena::machine();
  if (machine == nullptr) return usage;
  // Clears away ended processes first, so that they do not swell the figures.
  arena::reapEnded();
  machine->occupied.forEach([&](std::size_t) { ++usage.processes; });
  for (const arena::Object& object : machine->objects) addToUsage(usage, object);
  usage.bytes = arena::bytesTaken();
  return usage;
}

}  // namespace kova::os
