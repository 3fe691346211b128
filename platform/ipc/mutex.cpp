#include <limits>

#include "platform/arena/names.h"
#include "platform/arena/wait.h"
#include "platform/ipc/semaphore.h"
#include "platform/process/thread_record.h"

namespace kova::os {
namespace {

using arena::Kind;
using arena::Object;
using arena::State;

template <class Create>
Result<Mutex> createMutex(MutexState state, Create create) {
  if (const Status status = arena::join(); status != Status::ok) return status;
  arena::Blueprint blueprint{.kind = Kind::mutex};
  if (state == MutexState::owned) {
    blueprint.count = 1;
    blueprint.value = arena::ownerValue(arena::self(), currentThread());
  }
  Result<Mutex> mutex = arena::owning<Mutex>(create(blueprint));
  if (mutex) threadRecord().mutexesOwned += blueprint.count;
  return mutex;
}

// Nothing while another thread owns it.
std::optional<Status> tryToOwn(Object& mutex, arena::Tag tag, ThreadRecord& thread) {
  const std::uint32_t me = arena::ownerValue(arena::self(), thread.id());
  State state = mutex.state.load();
  State owned;
  do {
    if (state.tag != tag) return Status::invalidHandle;
    owned = {tag, 1, me};
    if (state.value == me) {
      if (state.count == std::numeric_limits<std::uint16_t>::max()) return Status::tooManySemaphoreRequests;
      owned.count += state.count;
    } else if (state.count != 0 && arena::joined().isAlive(arena::owningProcess(state))) {
      return std::nullopt;
    }
  } while (!mutex.state.compare_exchange_weak(state, owned));
  if (owned.count == 1) ++thread.mutexesOwned;
  return Status::ok;
}

}  // namespace

Status MutexHandle::request(Milliseconds limit) const {
  Object* mutex = arena::placeOf(raw(), Kind::mutex);
  if (mutex == nullptr) return Status::invalidHandle;
  ThreadRecord& thread = threadRecord();
  return arena::await(mutex->bell, limit, kNoProcess, [&] { return tryToOwn(*mutex, arena::tagOf(raw()), thread); });
}

Status MutexHandle::unlock() const {
  Object* mutex = arena::placeOf(raw(), Kind::mutex);
  if (mutex == nullptr) return Status::invalidHandle;
  ThreadRecord& thread = threadRecord();
  State state = mutex->state.load();
  State released;
  do {
    if (state.tag != arena::tagOf(raw())) return Status::invalidHandle;
    if (state.value != arena::ownerValue(arena::self(), thread.id())) return Status::notOwner;
    released = state;
    if (--released.count == 0) released.value = 0;
  } while (!mutex->state.compare_exchange_weak(state, released));
  if (released.count == 0) {
    --thread.mutexesOwned;
    mutex->bell.ring();
  }
  return Status::ok;
}

Status MutexHandle::dropReference() const { return arena::closeObject(raw(), Kind::mutex); }

Result<Mutex> Mutex::create(MutexState state) { return createMutex(state, arena::createObject); }

Result<Mutex> Mutex::create(std::string_view name, MutexState state) {
  return createMutex(state, [name](const arena::Blueprint& blueprint) {
    return arena::createNamed(arena::kSemaphoreNames, name, blueprint);
  });
}

Result<Mutex> Mutex::open(std::string_view name) {
  return arena::owning<Mutex>(arena::openNamed(arena::kSemaphoreNames, name, Kind::mutex));
}

Result<Mutex> Mutex::open(MutexHandle handle) {
  if (const Status status = arena::openObject(handle.raw(), Kind::mutex); status != Status::ok) return status;
  return Mutex(handle);
}

Result<Mutex> Mutex::openOrCreate(std::string_view name) {
  return arena::owning<Mutex>(arena::openOrCreateNamed(arena::kSemaphoreNames, name, {.kind = Kind::mutex}));
}

}  // namespace kova::os
