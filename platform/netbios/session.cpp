/*
 * Each message is queued on the channel and as much as possible is flushed at once; what the
 * socket does not take is left to a detached drain thread. The mutex guards the flushing and the
 * two flags, so at most one drain runs per session. While it runs, senders only queue, and a
 * hang-up leaves the shutdown to it.
 */
#include "platform/netbios/session.h"

#include "platform/process/thread.h"

namespace kova::netbios {
namespace {

// More than one longest message for each conversation that a monitor can hold.
constexpr std::size_t kMostUnsent = std::size_t{24} << 20;

}  // namespace

bool runDetached(std::function<void()> body) {
  Result<os::Thread> thread = os::Thread::start(std::move(body));
  if (thread) thread->detach();
  return static_cast<bool>(thread);
}

bool Session::send(Message kind, ConstBytes data) {
  const std::scoped_lock lock(mutex_);
  // Checked before queueing, so one message may carry the total past the limit.
  if (channel_.unsent() > kMostUnsent) return false;
  channel_.queue(kindOf(kind), data);
  if (draining_) return true;
  if (!channel_.flushAtOnce()) return false;
  if (channel_.unsent() == 0) return true;
  // The captured pointer keeps the session alive until the drain ends.
  return draining_ = runDetached([self = shared_from_this()] { self->drain(); });
}

void Session::drain() {
  for (;;) {
    // Waits without the mutex, so that senders can go on queueing meanwhile.
    channel_.socket().waitUntilWritable();
    const std::scoped_lock lock(mutex_);
    const bool failed = !channel_.flushAtOnce();
    if (!failed && channel_.unsent() != 0) continue;
    draining_ = false;
    if (failed || hungUp_) channel_.socket().shutDown();
    return;
  }
}

std::optional<std::vector<Byte>> Session::receive() {
  std::optional<net::Frame> frame = channel_.receive();
  if (!frame || frame->kind != kindOf(Message::data)) return std::nullopt;
  return std::move(frame->data);
}

void Session::hangUp() {
  const std::scoped_lock lock(mutex_);
  hungUp_ = true;
  if (!draining_) channel_.socket().shutDown();
}

}  // namespace kova::netbios
