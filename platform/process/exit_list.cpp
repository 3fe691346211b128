/*
 * Keeps the process's exit routines sorted by order and runs them when it exits. Those below the
 * final order run from an atexit handler, the final ones from a destructor function. Both take one
 * routine at a time from the shared list until none is left within their limit.
 */
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/process/per_process.h"
#include "platform/process/process.h"

namespace kova::os {
namespace {

class ExitList {
 public:
  // Whether the process has never had this routine before.
  bool add(ExitRoutine routine, std::uint8_t order) {
    const std::scoped_lock lock(mutex_);
    if (std::ranges::find(entries_, routine, &Entry::routine) != entries_.end()) return false;
    // Goes ahead of entries with an equal order, so among equals the latest added runs first:
    // adding 3 to 1, 3, 5 puts it second.
    entries_.insert(std::ranges::lower_bound(entries_, order, {}, &Entry::order), {routine, order});
    // A routine that was removed or has run is listed again, but the answer is false, so atexit
    // handlers do not pile up.
    if (std::ranges::find(everAdded_, routine) != everAdded_.end()) return false;
    everAdded_.push_back(routine);
    return true;
  }

  bool remove(ExitRoutine routine) {
    const std::scoped_lock lock(mutex_);
    return std::erase_if(entries_, [routine](const Entry& entry) { return entry.routine == routine; }) != 0;
  }

  // The entry is erased before its routine is called, and the lock released, so a routine may
  // itself add or remove others.
  ExitRoutine takeFirst(std::uint8_t highestOrder) {
    const std::scoped_lock lock(mutex_);
    if (entries_.empty() || entries_.front().order > highestOrder) return nullptr;
    const ExitRoutine routine = entries_.front().routine;
    entries_.erase(entries_.begin());
    return routine;
  }

 private:
  struct Entry {
    ExitRoutine routine;
    std::uint8_t order;
  };

  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<ExitRoutine> everAdded_;
};

void runUpTo(std::uint8_t order) {
  while (const ExitRoutine routine = perProcess<ExitList>().takeFirst(order)) routine();
}

void runExitList() { runUpTo(kFinalExitOrder - 1); }

[[gnu::destructor]] void runFinalRoutines() { runUpTo(kFinalExitOrder); }

}  // namespace

// Registering again puts the list ahead of the destructors of the static objects made since last time.
void addExitRoutine(ExitRoutine routine, std::uint8_t order) {
  if (routine != nullptr && perProcess<ExitList>().add(routine, order)) std::atexit(runExitList);
}

Status removeExitRoutine(ExitRoutine routine) {
  return perProcess<ExitList>().remove(routine) ? Status::ok : Status::invalidData;
}

}  // namespace kova::os
