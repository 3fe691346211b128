#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/arena/machine.h"
#include "platform/process/per_process.h"
#include "platform/process/process.h"
#include "platform/process/thread.h"

namespace kova::os {
namespace {

// Never reused, even across a fork, so that an inherited watch cannot end one of the child's.
std::atomic<std::uint64_t> lastWatchId;

// Reads the arena's ring of ended processes to this process's watches. It has a thread of its own because
// the keeper must never wait for a module's code.
class Herald {
 public:
  std::uint64_t add(arena::Arena& machine, std::function<void(ProcessId)> onEnd) {
    const std::scoped_lock lock(mutex_);
    const std::uint64_t since = machine.endCount.load();
    if (thread_ == 0) {
      Thread thread = *Thread::start([this, &machine, since] { run(machine, since); });
      thread_ = thread.id();
      thread.detach();
    }
    const std::uint64_t id = ++lastWatchId;
    watches_.emplace(id, std::make_shared<Watch>(Watch{std::move(onEnd), since}));
    return id;
  }

  void remove(std::uint64_t id) {
    std::unique_lock lock(mutex_);
    const auto removed = watches_.extract(id);
    if (currentThread() != thread_) callEnded_.wait(lock, [&] { return calling_ != id; });
    lock.unlock();
  }

 private:
  struct Watch {
    std::function<void(ProcessId)> onEnd;
    std::uint64_t since;  // the first end that concerns it
  };

  [[noreturn]] void run(arena::Arena& machine, std::uint64_t next) {
    for (;;) {
      const arena::Watch change = machine.changed.arm();
      for (; next < machine.endCount.load(); ++next) announce(next, machine.ended[next % machine.ended.size()].load());
      arena::sleepOn(change, std::nullopt);
    }
  }

  // A call may add or remove watches, so the next one is looked up afresh each time.
  void announce(std::uint64_t number, ProcessId process) {
    std::unique_lock lock(mutex_);
    for (auto entry = watches_.begin(); entry != watches_.end();) {
      auto [id, watch] = *entry;
      calling_ = id;
      lock.unlock();
      if (number >= watch->since) watch->onEnd(process);
      watch.reset();
      lock.lock();
      calling_ = 0;
      callEnded_.notify_all();
      entry = watches_.upper_bound(id);
    }
  }

  std::mutex mutex_;
  std::condition_variable callEnded_;
  std::map<std::uint64_t, std::shared_ptr<Watch>> watches_;
  std::uint64_t calling_ = 0;
  // Detached, like the keeper, since it runs as long as the process. (A joinable thread that a fork leaves
  // behind would also mislead ThreadSanitizer in the child, which may be given that thread's stack.)
  ThreadId thread_ = 0;
};

}  // namespace

DeathWatch::DeathWatch(std::function<void(ProcessId)> onEnd) {
  if (arena::Arena* machine = arena::machine()) id_ = perProcess<Herald>().add(*machine, std::move(onEnd));
}

DeathWatch::~DeathWatch() {
  if (id_ != 0) perProcess<Herald>().remove(id_);
}

}  // namespace kova::os
