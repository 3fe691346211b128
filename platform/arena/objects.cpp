#include "platform/arena/objects.h"

#include <mutex>

#include "platform/arena/chunks.h"
#include "platform/arena/ordering.h"
#include "platform/arena/queue_store.h"

namespace kova::arena {
namespace {

Hold& holdEntry(const Object& object, ProcessId process) { return joined().holds[seatOf(process)][indexOf(object)]; }

template <class IsGone>
void freeMutexIf(Object& object, IsGone ownerIsGone) {
  State state = object.state.load();
  if (state.tag.kind() == Kind::mutex && state.count != 0 && ownerIsGone(state) &&
      object.state.compare_exchange_strong(state, State{.tag = state.tag})) {
    object.bell.ring();
  }
}

}  // namespace

LockedObject::LockedObject(Object& object) : object_(object) {
  if (!object_.lock.lock()) return;
  endIfUnheld();
  if (tag().kind() == Kind::queue) QueueStore::of(object_).mend(object_);
}

Hold LockedObject::holdOf(ProcessId process) const {
  return object_.holders.contains(seatOf(process)) ? holdEntry(object_, process) : Hold{};
}

void LockedObject::setHold(ProcessId process, Hold hold) {
  const std::size_t seat = seatOf(process);
  if (hold.references == 0 && hold.gift == 0) {
    // From now on a peer may free the chunk and hand it, through a queue or an event, to another thread here.
    noteSignal();
    object_.holders.remove(seat);
    endIfUnheld();
  } else {
    holdEntry(object_, process) = hold;
    if (!object_.holders.contains(seat)) object_.holders.add(seat);
  }
}

void LockedObject::addReference() {
  Hold hold = holdOf(self());
  ++hold.references;
  setHold(self(), hold);
}

bool LockedObject::dropReference() {
  Hold hold = holdOf(self());
  if (hold.references == 0) return false;
  --hold.references;
  setHold(self(), hold);
  return true;
}

// The rest of the state stays, so that a waiter can still see a post that came just before the end.
void LockedObject::endIfUnheld() {
  if (!object_.holders.empty()) return;
  State state = object_.state.load();
  while (!object_.state.compare_exchange_weak(state, {state.tag.ended(), state.count, state.value})) {
  }
  object_.name.store(0, std::memory_order_release);
  releaseChunk(object_);
  object_.bell.ring();
}

// Places are taken in rotation, so that a stale handle or selector stays dead for as long as possible.
Result<RawHandle> createObject(const Blueprint& blueprint) {
  if (const Status status = join(); status != Status::ok) return status;
  Arena& arena = joined();
  const std::size_t first = arena.nextObject.fetch_add(1, std::memory_order_relaxed);
  for (std::size_t step = 0; step < kMaxObjects; ++step) {
    Object& object = arena.objects[(first + step) % kMaxObjects];
    if (!object.holders.empty()) continue;
    LockedObject locked(object);
    if (!object.holders.empty()) continue;
    if (step != 0) arena.nextObject.store(static_cast<std::uint32_t>(first + step + 1), std::memory_order_relaxed);

    if (blueprint.chunkSize != 0) {
      if (!takeChunk(object, blueprint.chunkSize)) break;
      noteWakeUp();  // a peer may have freed the chunk on hearing from this process
      fillBytes(chunkOf(object).first(blueprint.zeroedSize), 0);
    }
    object.options = blueprint.options;
    object.name.store(blueprint.name, std::memory_order_relaxed);
    locked.addReference();
    object.state.store({locked.tag().next(blueprint.kind), blueprint.count, blueprint.value},
                       std::memory_order_release);
    return handleOf(object);
  }
  return Status::notEnoughMemory;
}

Status openObject(RawHandle handle, Kind kind) {
  Object* object = placeOf(handle, kind);
  if (object == nullptr) return Status::invalidHandle;
  LockedObject locked(*object);
  if (locked.tag() != tagOf(handle)) return Status::invalidHandle;
  locked.addReference();
  return Status::ok;
}

Status closeObject(RawHandle handle, Kind kind) {
  Object* object = placeOf(handle, kind);
  if (object == nullptr) return Status::invalidHandle;
  LockedObject locked(*object);
  return locked.tag() == tagOf(handle) && locked.dropReference() ? Status::ok : Status::invalidHandle;
}

void freeMutexesOf(std::uint16_t thread) {
  Arena* arena = membership.arena.load();
  if (arena == nullptr) return;
  for (Object& object : arena->objects) {
    freeMutexIf(object, [&](State mutex) { return mutex.value == ownerValue(self(), thread); });
  }
}

void releaseHoldsOf(ProcessId process) {
  Arena& arena = joined();
  // Taking a lock is enough to clear the dead process's id from it, before that id is used again.
  { const std::scoped_lock names(arena.names.lock); }

  for (Object& object : arena.objects) {
    // A held lock may be the dead process's, or that of a giver who has just found it alive.
    if (object.lock.isHeld() || object.holders.contains(seatOf(process))) LockedObject(object).setHold(process, {});
    freeMutexIf(object, [&](State mutex) { return owningProcess(mutex) == process; });
  }
}

}  // namespace kova::arena
