#include "platform/ipc/queue.h"

#include "platform/arena/names.h"
#include "platform/arena/ordering.h"
#include "platform/arena/queue_store.h"
#include "platform/arena/wait.h"

namespace kova::os {
namespace {

using arena::Kind;
using arena::LockedObject;
using arena::Object;
using arena::QueueStore;
using arena::State;

// Marks the handles that open() gives, so that an owner who opens its own queue cannot close it by mistake.
constexpr arena::RawHandle kOpenedMark = arena::kMaxObjects;

arena::Blueprint queueIn(QueueOrder order) {
  return {.kind = Kind::queue,
          .value = currentProcess(),
          .chunkSize = sizeof(QueueStore),
          .zeroedSize = QueueStore::kHeaderSize,
          .options = static_cast<std::uint8_t>(order)};
}

// A queue whose owner has died is gone, whether or not it has been reaped yet.
std::optional<State> liveState(const Object* queue, QueueHandle handle) {
  if (queue == nullptr) return std::nullopt;
  const State state = queue->state.load();
  if (state.tag != arena::tagOf(handle.raw()) || !arena::joined().isAlive(state.value)) return std::nullopt;
  return state;
}

Result<Object*> ownQueue(QueueHandle handle) {
  Object* queue = arena::placeOf(handle.raw(), Kind::queue);
  const std::optional<State> state = liveState(queue, handle);
  if (!state) return Status::queueInvalidHandle;
  if (state->value != arena::self()) return Status::queueNotOwned;
  return queue;
}

Result<QueueElement> takeFirst(Object& queue, QueueHandle handle, EventHandle notice) {
  const LockedObject locked(queue);
  if (locked.tag() != arena::tagOf(handle.raw())) return Status::queueInvalidHandle;
  arena::noteWakeUp();
  QueueStore& store = QueueStore::of(queue);
  if (const auto element = store.takeFirst(queue)) return *element;
  if (notice) store.notifyOnce(notice);
  return Status::queueEmpty;
}

}  // namespace

Status QueueHandle::write(const QueueElement& element) const {
  Object* queue = arena::placeOf(raw(), Kind::queue);
  if (queue == nullptr) return Status::queueInvalidHandle;
  if (element.priority > kMaxQueuePriority) return Status::queueInvalidPriority;
  arena::noteSignal();
  QueueElement sent = element;
  sent.sender = arena::self();
  {
    const LockedObject locked(*queue);
    if (!liveState(queue, *this)) return Status::queueInvalidHandle;
    if (!QueueStore::of(*queue).add(*queue, sent)) return Status::queueFull;
  }
  queue->bell.ring();
  return Status::ok;
}

Result<QueueElement> QueueHandle::read(Milliseconds limit, ProcessId peer) const {
  const Result<Object*> owned = ownQueue(*this);
  if (!owned) return owned.status();
  Object& queue = **owned;

  QueueElement element;
  const Status status = arena::await(queue.bell, limit, peer, [&]() -> std::optional<Status> {
    const State state = queue.state.load();
    if (state.tag == arena::tagOf(raw()) && state.count == 0) return std::nullopt;
    const Status taken = takeFirst(queue, *this, EventHandle(0)).moveTo(element);
    return taken == Status::queueEmpty ? std::nullopt : std::optional(taken);
  });
  if (status == Status::ok) return element;
  return status == Status::timeout && limit == kNoWait ? Status::queueEmpty : status;
}

Result<QueueElement> QueueHandle::readOrNotify(EventHandle event) const {
  const Result<Object*> queue = ownQueue(*this);
  return queue ? takeFirst(**queue, *this, event) : queue.status();
}

Result<std::uint32_t> QueueHandle::count() const {
  const std::optional<State> state = liveState(arena::placeOf(raw(), Kind::queue), *this);
  if (!state) return Status::queueInvalidHandle;
  return state->count;
}

ProcessId QueueHandle::owner() const {
  const std::optional<State> state = liveState(arena::placeOf(raw(), Kind::queue), *this);
  return state ? state->value : kNoProcess;
}

Status QueueHandle::dropReference() const {
  const bool closed = (raw() & kOpenedMark) != 0 ? arena::tagOf(raw()).kind() == Kind::queue
                                                 : arena::closeObject(raw(), Kind::queue) == Status::ok;
  return closed ? Status::ok : Status::queueInvalidHandle;
}

Result<Queue> Queue::create(std::string_view name, QueueOrder order) {
  return arena::owning<Queue>(arena::createNamed(arena::kQueueNames, name, queueIn(order)));
}

Result<Queue> Queue::create(QueueOrder order) { return arena::owning<Queue>(arena::createObject(queueIn(order))); }

Result<QueueHandle> Queue::open(std::string_view name) {
  const Result<arena::RawHandle> handle = arena::findNamed(arena::kQueueNames, name);
  if (!handle) return handle.status();
  return QueueHandle(*handle | kOpenedMark);
}

}  // namespace kova::os
