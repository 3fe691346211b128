// This process as a member of its machine: its id, its end and the end of others, its environment.
// A process joins the machine that KOVA_MACHINE names at its first platform call, for life. The child
// of a fork is a new process that holds nothing of its parent's. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/status.h"

namespace kova::os {

// The platform's own number for a process, reused as late as possible. It fits 16 bits, and is as wide
// as the fields that hold it so that a stray value is never cut down to a good one.
using ProcessId = std::uint32_t;
inline constexpr ProcessId kNoProcess = 0;

// Joins now, for a program that wants to say why it cannot.
Status joinMachine();

// The file that holds this process's machine.
std::string machinePath();

// kNoProcess when the machine cannot be joined.
ProcessId currentProcess();

// False from the moment the process has ended, however it did. No system call.
bool isAlive(ProcessId process);

// A process of the machine as `ps` shows it: its Linux id and the name of its program.
struct SystemProcess {
  int id = 0;
  std::string program;
};

// Nothing once the process has ended.
std::optional<SystemProcess> systemProcess(ProcessId process);

// Calls `onEnd` once for every other process of the machine that ends while the watch lives, after the
// platform has released what that process held. The calls come one at a time, on a thread that all the
// watches of this process share; they may use the platform, but should not wait long.
// Destroying the watch waits for a call in progress, unless it is made from that call.
class DeathWatch {
 public:
  DeathWatch() = default;
  explicit DeathWatch(std::function<void(ProcessId)> onEnd);
  DeathWatch(DeathWatch&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  DeathWatch& operator=(DeathWatch&& other) noexcept {
    std::swap(id_, other.id_);
    return *this;
  }
  ~DeathWatch();

 private:
  std::uint64_t id_ = 0;
};

// The exit list runs when the process exits, while its other threads still run and before the static
// objects that were there when the routine was first added are destroyed: low orders first, and the
// latest first within one order. A killed process runs nothing; its peers need a DeathWatch.
using ExitRoutine = void (*)();
inline constexpr std::uint8_t kDefaultExitOrder = 0x80;

// A routine of this order waits until the program's own exit handlers and static destructors have run.
inline constexpr std::uint8_t kFinalExitOrder = 0xFF;

// Adding a routine that is on the list changes nothing.
void addExitRoutine(ExitRoutine routine, std::uint8_t order = kDefaultExitOrder);
Status removeExitRoutine(ExitRoutine routine);

std::optional<std::string> environmentValue(std::string_view variable);

// What the machine holds at this moment, for showing that nothing leaks.
struct MachineUsage {
  std::size_t processes = 0;
  std::size_t blocks = 0;
  std::size_t semaphores = 0;
  std::size_t queues = 0;
  std::size_t queuedElements = 0;
  std::size_t names = 0;
  std::size_t bytes = 0;  // set aside for blocks and queues

  friend bool operator==(const MachineUsage&, const MachineUsage&) = default;
};

MachineUsage machineUsage();

}  // namespace kova::os
