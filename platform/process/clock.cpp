/*
 * Derives machine time from real time plus a lead that the arena keeps, so that processes joined
 * to one machine agree on it. Without an arena the functions fall back to real time and changing
 * the speed does nothing. A speed change fills the next clock slot, makes it current and then
 * wakes the waiters.
 */
#include "platform/process/clock.h"

#include <ctime>
#include <mutex>
#include <thread>

#include "platform/arena/wait.h"

namespace kova::os {
namespace {

using arena::Nanoseconds;
using std::chrono::floor;

// How far the machine's time has run ahead of real time.
Nanoseconds lead() {
  const arena::Arena* machine = arena::machine();
  if (machine == nullptr) return {};
  return machine->clocks[machine->currentClock.load()].leadAt(arena::realNow());
}

}  // namespace

Milliseconds uptime() {
  return floor<Milliseconds>(arena::machine() != nullptr ? arena::machineTime() : arena::realNow());
}

Milliseconds wallTime() { return floor<Milliseconds>(lead() + std::chrono::system_clock::now().time_since_epoch()); }

void sleep(Milliseconds duration) {
  if (duration == kNoWait) return std::this_thread::yield();
  arena::Arena* machine = arena::machine();
  if (machine == nullptr) return std::this_thread::sleep_for(duration);
  // The condition never yields a status, so rings of `changed` do not end the sleep early.
  arena::await(machine->changed, duration, kNoProcess, [] { return std::optional<Status>(); });
}

DateTime dateTimeAt(Milliseconds wall) {
  // Rounding down keeps the remainder positive before 1970 too: -1 ms gives second -1 and 99
  // hundredths.
  const auto seconds = floor<std::chrono::seconds>(wall);
  const std::time_t time = seconds.count();
  std::tm local{};
  localtime_r(&time, &local);
  // A zone one hour east of UTC has an offset of 3600 seconds and gives -60.
  return {.hours = static_cast<Byte>(local.tm_hour),
          .minutes = static_cast<Byte>(local.tm_min),
          .seconds = static_cast<Byte>(local.tm_sec),
          .hundredths = static_cast<Byte>((wall - seconds).count() / 10),
          .day = static_cast<Byte>(local.tm_mday),
          .month = static_cast<Byte>(local.tm_mon + 1),
          .year = static_cast<std::uint16_t>(local.tm_year + 1900),
          .zone = static_cast<std::int16_t>(-local.tm_gmtoff / 60),
          .weekday = static_cast<Byte>(local.tm_wday)};
}

void setClockSpeed(std::uint32_t factor) {
  arena::Arena* machine = arena::machine();
  if (machine == nullptr || factor == 0) return;
  {
    const std::scoped_lock lock(machine->changeLock);
    const std::uint32_t current = machine->currentClock.load();
    const std::uint32_t next = (current + 1) % machine->clocks.size();
    const Nanoseconds now = arena::realNow();
    // The slot is filled before its index is published, since readers take no lock. Starting from
    // the lead reached so far keeps time from jumping. Factor 60 stores 59, because real time
    // itself supplies the remaining one.
    machine->clocks[next].realOrigin.store(now.count());
    machine->clocks[next].lead.store(machine->clocks[current].leadAt(now).count());
    machine->clocks[next].speedUp.store(factor - 1);
    machine->currentClock.store(next);
  }
  // Wakes those already waiting, whose remaining real time has changed.
  arena::ringEverything();
}

}  // namespace kova::os
