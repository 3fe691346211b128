#include "platform/ipc/semaphore16.h"

#include "platform/arena/names.h"

namespace kova::os {
namespace {

constexpr arena::Blueprint kClearSemaphore{.kind = arena::Kind::event, .count = 1};

// These semaphores count nothing, so to repeat a set or a clear is no news.
Status failureOnly(Status status) { return status == Status::invalidHandle ? status : Status::ok; }

}  // namespace

Status Semaphore16Handle::set() const { return failureOnly(event().reset()); }

Status Semaphore16Handle::clear() const { return failureOnly(event().post()); }

Status Semaphore16Handle::wait(Milliseconds limit) const {
  const Status status = event().wait(limit);
  return status == Status::timeout ? Status::semaphoreTimeout : status;
}

Result<Semaphore16> Semaphore16::createSystem(std::string_view name) {
  return arena::owning<Semaphore16>(arena::createNamed(arena::kSemaphore16Names, name, kClearSemaphore));
}

Result<Timer> Timer::start(Milliseconds delay, Semaphore16Handle semaphore) {
  if (!semaphore.event().postCount()) return Status::invalidHandle;
  Timer timer;
  if (const Status status = Event::create().moveTo(timer.stopped_); status != Status::ok) return status;

  // Counted from now, however long the thread takes to start.
  const auto run = [due = uptime() + delay, stopped = timer.stopped_.handle(), semaphore] {
    if (stopped.wait(std::max(due - uptime(), kNoWait)) == Status::timeout) semaphore.clear();
  };
  if (const Status status = Thread::start(run).moveTo(timer.thread_); status != Status::ok) return status;
  return timer;
}

void Timer::stop() {
  if (!thread_) return;
  stopped_.post();
  thread_.join();
  stopped_.close();
}

}  // namespace kova::os
