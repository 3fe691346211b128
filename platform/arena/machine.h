// This process's membership of its machine, and the keeper thread that notices when others end. Any thread.
#pragma once

#include "platform/arena/layout.h"
#include "platform/base/status.h"

namespace kova::arena {

struct Membership {
  std::atomic<Arena*> arena;  // null until the process has joined
  ProcessId self;
};
extern Membership membership;

Status join();

// Joins if need be; null when that fails.
inline Arena* machine() {
  if (Arena* arena = membership.arena.load(std::memory_order_acquire)) return arena;
  return join() == Status::ok ? membership.arena.load() : nullptr;
}

// For code that runs only after the process has joined.
inline Arena& joined() { return *membership.arena.load(std::memory_order_acquire); }
inline ProcessId self() { return membership.self; }

// Gives a part of the arena's sparse end real memory.
[[nodiscard]] bool back(const void* memory, std::size_t size);

// Releases what the processes that have ended still hold. Cheap when there are none. Whoever is about to
// look at a name calls it, since a caller may know of a death before any keeper has run.
void reapEnded();

// Makes every sleeper of the machine look at its condition again.
void ringEverything();

}  // namespace kova::arena
