#include "platform/arena/machine.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <mutex>

#include "platform/arena/arena_file.h"
#include "platform/arena/objects.h"
#include "platform/process/per_process.h"
#include "platform/process/thread.h"

namespace kova::arena {

Membership membership;

namespace {

constexpr std::chrono::milliseconds kKeeperFallback{200};

ArenaFile file;

struct JoinGuard {
  std::mutex mutex;
};

// Has the kernel mark `life` when the calling thread ends.
bool tieToThisThread(Word& life) {
  static robust_list_head head;
  static robust_list entry;
  entry.next = &head.list;
  head.list.next = &entry;
  head.futex_offset = reinterpret_cast<std::intptr_t>(&life) - reinterpret_cast<std::intptr_t>(&entry);
  if (syscall(SYS_set_robust_list, &head, sizeof head) != 0) return false;
  life.store(static_cast<std::uint32_t>(gettid()));
  return true;
}

// Asks to be woken by the seat's death; nothing when that has happened.
std::optional<Watch> watchLife(Seat& seat) {
  std::uint32_t seen = seat.life.load();
  while ((seen & Seat::kThreadBits) != 0) {
    const std::uint32_t watched = seen | FUTEX_WAITERS;
    if (seen == watched || seat.life.compare_exchange_weak(seen, watched)) return Watch{&seat.life, watched};
  }
  return std::nullopt;
}

// In a crowd each keeper watches the seats that follow its own, so that every seat has many watchers.
void sleepUntilChange(Arena& arena) {
  std::array<Watch, kMaxWatches> watches{arena.changed.arm()};
  std::size_t count = 1;
  for (std::size_t step = 1; step < kMaxProcesses && count < watches.size(); ++step) {
    const std::size_t seat = seatOf(self() + step);
    if (!arena.occupied.contains(seat)) continue;
    const std::optional<Watch> life = watchLife(arena.seats[seat]);
    if (!life) return;
    watches[count++] = *life;
  }
  sleepOnAny(std::span(watches).first(count), std::nullopt, kKeeperFallback);
}

void keep(Arena& arena, std::promise<bool>& seated) {
  pthread_setname_np(pthread_self(), "kova-keeper");
  const bool tied = tieToThisThread(arena.seats[seatOf(self())].life);
  if (tied) {
    arena.occupied.add(seatOf(self()));
    arena.changed.ring();
    membership.arena.store(&arena);
  }
  seated.set_value(tied);
  if (!tied) return;
  for (;;) {
    reapEnded();
    sleepUntilChange(arena);
  }
}

ProcessId nextFreeProcessId(Arena& arena) {
  for (std::size_t tries = 0; tries <= kMaxProcesses; ++tries) {
    arena.lastProcess = arena.lastProcess % kHighestProcessId + 1;
    if (!arena.occupied.contains(seatOf(arena.lastProcess))) return arena.lastProcess;
  }
  return os::kNoProcess;
}

// Objects are taken in rotation, so a process would otherwise meet page faults, and seem to grow, for a whole lap.
template <class Table>
void mapNow(Table& table) {
  madvise(&table, sizeof table, MADV_POPULATE_WRITE);
}

// Runs behind the file's door, so no other process is taking a seat.
Status takeSeat(Arena& arena) {
  const ProcessId process = nextFreeProcessId(arena);
  if (process == os::kNoProcess) return Status::tooManyProcesses;
  auto& holds = arena.holds[seatOf(process)];
  if (!file.back(&holds, sizeof holds)) return Status::notEnoughMemory;
  mapNow(holds);
  mapNow(arena.objects);

  membership.self = process;
  arena.seats[seatOf(process)].process.store(process);
  arena.seats[seatOf(process)].linuxId.store(getpid());
  const auto seated = std::make_shared<std::promise<bool>>();
  std::future<bool> outcome = seated->get_future();
  Result<os::Thread> keeper = os::Thread::start([&arena, seated] { keep(arena, *seated); });
  if (!keeper) return keeper.status();
  keeper->detach();
  return outcome.get() ? Status::ok : Status::invalidFunction;
}

void reap(Arena& arena, std::size_t seat) {
  const ProcessId process = arena.seats[seat].process.load();
  releaseHoldsOf(process);

  // A reaper that was killed just here has made the entry already.
  const std::uint64_t count = arena.endCount.load();
  if (count == 0 || arena.ended[(count - 1) % arena.ended.size()].load() != process) {
    arena.ended[count % arena.ended.size()].store(static_cast<std::uint16_t>(process));
    arena.endCount.store(count + 1);
  }
  arena.occupied.remove(seat);
}

template <class Visit>
void forEachEnded(const Arena& arena, Visit visit) {
  arena.occupied.forEach([&](std::size_t seat) {
    if (!arena.seats[seat].isAlive()) visit(seat);
  });
}

// The descriptor is closed at once: closing it later would drop the locks that the child takes on the same file.
void forgetInChild() {
  file.close();
  membership.arena.store(nullptr);
}

[[gnu::constructor]] void prepareForForks() { pthread_atfork(nullptr, nullptr, forgetInChild); }

constexpr int kAfterOtherDestructors = 101;

// Nothing else is done at exit: the other processes reap this one as if it had been killed.
[[gnu::destructor(kAfterOtherDestructors)]] void leaveAtExit() {
  if (membership.arena.load() != nullptr) file.leave();
}

}  // namespace

Status join() {
  if (membership.arena.load(std::memory_order_acquire) != nullptr) return Status::ok;
  const std::scoped_lock lock(os::perProcess<JoinGuard>().mutex);
  if (membership.arena.load() != nullptr) return Status::ok;

  const Result<Arena*> arena = file.enter();
  const Status status = arena ? takeSeat(**arena) : arena.status();
  if (status == Status::ok) {
    file.admitOthers();
  } else {
    if (arena) munmap(*arena, sizeof(Arena));
    file.close();
  }
  return status;
}

bool back(const void* memory, std::size_t size) { return file.back(memory, size); }

void reapEnded() {
  Arena& arena = joined();
  bool anyEnded = false;
  forEachEnded(arena, [&](std::size_t) { anyEnded = true; });
  if (!anyEnded) return;
  {
    const std::scoped_lock lock(arena.changeLock);
    forEachEnded(arena, [&](std::size_t seat) { reap(arena, seat); });
  }
  // The dead may have changed a state and not rung, and some sleepers wait for just this news.
  ringEverything();
}

void ringEverything() {
  Arena& arena = joined();
  for (Object& object : arena.objects) object.bell.ring();
  arena.changed.ring();
}

}  // namespace kova::arena
