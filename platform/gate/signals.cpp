// Semaphores and queues.
#include "platform/gate/os32gate.h"
#include "platform/ipc/queue.h"

namespace kova::gate {
namespace {

constexpr U32 kFifo = 0;
constexpr U32 kByPriority = 2;

template <class Owner>
U32 keep(Result<Owner> object, U32& handle) {
  if (object) handle = object->release().raw();
  return codeOf(object.status());
}

template <class Semaphore, class State>
U32 create(const char* name, U32* handle, State state) {
  if (handle == nullptr) return kInvalidParameter;
  return keep(name != nullptr ? Semaphore::create(name, state) : Semaphore::create(state), *handle);
}

template <class Semaphore, class Handle>
U32 open(const char* name, U32* handle) {
  if (handle == nullptr) return kInvalidParameter;
  return keep(name != nullptr ? Semaphore::open(name) : Semaphore::open(Handle(*handle)), *handle);
}

}  // namespace

U32 __Dos32CreateEventSem(const char* name, U32* handle, U32 /*attributes*/, U32 posted) {
  return create<os::Event>(name, handle, posted != 0 ? os::EventState::posted : os::EventState::reset);
}

U32 __Dos32OpenEventSem(const char* name, U32* handle) { return open<os::Event, os::EventHandle>(name, handle); }

U32 __Dos32CloseEventSem(U32 handle) { return codeOf(os::Event(os::EventHandle(handle)).close()); }

U32 __Dos32PostEventSem(U32 handle) { return codeOf(os::EventHandle(handle).post()); }

U32 __Dos32ResetEventSem(U32 handle, U32* posts) { return codeOf(os::EventHandle(handle).reset(posts)); }

U32 __Dos32WaitEventSem(U32 handle, std::int32_t milliseconds) {
  return codeOf(os::EventHandle(handle).wait(os::Milliseconds(milliseconds)));
}

U32 __Dos32CreateMutexSem(const char* name, U32* handle, U32 /*attributes*/, U32 owned) {
  return create<os::Mutex>(name, handle, owned != 0 ? os::MutexState::owned : os::MutexState::free);
}

U32 __Dos32OpenMutexSem(const char* name, U32* handle) { return open<os::Mutex, os::MutexHandle>(name, handle); }

U32 __Dos32CloseMutexSem(U32 handle) { return codeOf(os::Mutex(os::MutexHandle(handle)).close()); }

U32 __Dos32RequestMutexSem(U32 handle, std::int32_t milliseconds) {
  return codeOf(os::MutexHandle(handle).request(os::Milliseconds(milliseconds)));
}

U32 __Dos32ReleaseMutexSem(U32 handle) { return codeOf(os::MutexHandle(handle).unlock()); }

U32 __Dos32CreateQueue(U32* handle, U32 order, const char* name) {
  if (handle == nullptr || name == nullptr || (order != kFifo && order != kByPriority)) return kInvalidParameter;
  return keep(os::Queue::create(name, order == kFifo ? os::QueueOrder::fifo : os::QueueOrder::priority), *handle);
}

U32 __Dos32OpenQueue(U32* owner, U32* handle, const char* name) {
  if (owner == nullptr || handle == nullptr || name == nullptr) return kInvalidParameter;
  const Result<os::QueueHandle> queue = os::Queue::open(name);
  if (!queue) return codeOf(queue.status());
  *owner = queue->owner();
  *handle = queue->raw();
  return 0;
}

U32 __Dos32CloseQueue(U32 handle) { return codeOf(os::Queue(os::QueueHandle(handle)).close()); }

U32 __Dos32QueryQueue(U32 handle, U32* count) {
  return count == nullptr ? kInvalidParameter : codeOf(os::QueueHandle(handle).count().moveTo(*count));
}

U32 __Dos32ReadQueue(U32 handle, QueueSender* sender, U32* length, U32* address, U32 element, U32 noWait,
                     std::uint8_t* priority, U32 event) {
  if (sender == nullptr || length == nullptr || address == nullptr || priority == nullptr || element != 0) {
    return kInvalidParameter;
  }
  const os::QueueHandle queue(handle);
  const Result<os::QueueElement> got = noWait != 0 ? queue.readOrNotify(os::EventHandle(event)) : queue.read();
  if (!got) return codeOf(got.status());
  *sender = {got->sender, got->request};
  *length = got->length;
  *address = got->data.raw();
  *priority = got->priority;
  return 0;
}

U32 __Dos32WriteQueue(U32 handle, U32 request, U32 length, U32 address, U32 priority) {
  if (priority > os::kMaxQueuePriority) return codeOf(Status::queueInvalidPriority);
  return codeOf(os::QueueHandle(handle).write({request, length, Far<>(address), static_cast<std::uint8_t>(priority)}));
}

}  // namespace kova::gate
