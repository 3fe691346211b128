#include <limits>

#include "platform/arena/names.h"
#include "platform/arena/ordering.h"
#include "platform/arena/wait.h"
#include "platform/ipc/semaphore.h"

namespace kova::os {
namespace {

using arena::Kind;
using arena::Object;
using arena::State;

arena::Blueprint eventIn(EventState state) { return {.kind = Kind::event, .count = state == EventState::posted}; }

// One event of a wait, and how it stood when the wait began.
struct Awaited {
  const Object* object;
  State first;

  // A post counts even if a reset, or the event's end, has overtaken the waiter.
  [[nodiscard]] std::optional<Status> outcome() const {
    const State now = object->state.load();
    if (now.tag.ended() == first.tag.ended() && (now.count != 0 || now.value != first.value)) return Status::ok;
    if (now.tag != first.tag) return Status::invalidHandle;
    return std::nullopt;
  }
};

}  // namespace

Status EventHandle::post() const {
  Object* event = arena::placeOf(raw(), Kind::event);
  if (event == nullptr) return Status::invalidHandle;
  const arena::Tag tag = arena::tagOf(raw());
  arena::noteSignal();
  State state = event->state.load();
  State posted;
  do {
    if (state.tag != tag) return Status::invalidHandle;
    if (state.count == std::numeric_limits<std::uint16_t>::max()) return Status::tooManyPosts;
    posted = state;
    if (posted.count++ == 0) ++posted.value;
  } while (!event->state.compare_exchange_weak(state, posted));
  event->bell.ring();
  return state.count == 0 ? Status::ok : Status::alreadyPosted;
}

Status EventHandle::reset(std::uint32_t* posts) const {
  Object* event = arena::placeOf(raw(), Kind::event);
  if (event == nullptr) return Status::invalidHandle;
  State state = event->state.load();
  do {
    if (state.tag != arena::tagOf(raw())) return Status::invalidHandle;
  } while (state.count != 0 && !event->state.compare_exchange_weak(state, {state.tag, 0, state.value}));
  if (posts != nullptr) *posts = state.count;
  return state.count == 0 ? Status::alreadyReset : Status::ok;
}

Status EventHandle::wait(Milliseconds limit, ProcessId peer) const {
  return waitAny(std::span(this, 1), limit, peer).status();
}

Result<std::uint32_t> EventHandle::postCount() const {
  const Object* event = arena::placeOf(raw(), Kind::event);
  if (event == nullptr) return Status::invalidHandle;
  const State state = event->state.load();
  if (state.tag != arena::tagOf(raw())) return Status::invalidHandle;
  return state.count;
}

Status EventHandle::dropReference() const { return arena::closeObject(raw(), Kind::event); }

Result<Event> Event::create(EventState state) { return arena::owning<Event>(arena::createObject(eventIn(state))); }

Result<Event> Event::create(std::string_view name, EventState state) {
  return arena::owning<Event>(arena::createNamed(arena::kSemaphoreNames, name, eventIn(state)));
}

Result<Event> Event::open(std::string_view name) {
  return arena::owning<Event>(arena::openNamed(arena::kSemaphoreNames, name, Kind::event));
}

Result<Event> Event::open(EventHandle handle) {
  if (const Status status = arena::openObject(handle.raw(), Kind::event); status != Status::ok) return status;
  return Event(handle);
}

Result<std::size_t> waitAny(std::span<const EventHandle> events, Milliseconds limit, ProcessId peer) {
  if (events.empty() || events.size() > kMaxWaitAny) return Status::invalidParameter;
  std::array<Awaited, kMaxWaitAny> awaited;
  std::array<arena::Bell*, kMaxWaitAny> bells;
  for (std::size_t i = 0; i < events.size(); ++i) {
    Object* event = arena::placeOf(events[i].raw(), Kind::event);
    if (event == nullptr) return Status::invalidHandle;
    awaited[i] = {event, event->state.load()};
    if (awaited[i].first.tag != arena::tagOf(events[i].raw())) return Status::invalidHandle;
    if (awaited[i].first.count != 0) {
      arena::noteWakeUp();
      return i;
    }
    bells[i] = &event->bell;
  }

  std::size_t position = 0;
  const Status status = arena::await(std::span(bells).first(events.size()), limit, peer, [&] {
    std::optional<Status> outcome;
    for (std::size_t i = 0; i < events.size() && !outcome; ++i) outcome = awaited[position = i].outcome();
    return outcome;
  });
  arena::noteWakeUp();
  return status == Status::ok ? Result<std::size_t>(position) : status;
}

}  // namespace kova::os
