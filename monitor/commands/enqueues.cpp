// ENQ and DEQ. A task holds a resource until it has given as many DEQs as ENQs, or its unit of work ends.
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "monitor/commands/families.h"

namespace kova::monitor {
namespace {

constexpr Option kLength{6, 'L'};
constexpr Option kNoSuspend{8, 'N'};
constexpr std::size_t kMaxNameLength = 255;

// With a LENGTH a resource is known by its contents, without one by its place.
using Resource = std::pair<std::string, const Byte*>;

class HeldResources {
 public:
  // False when it is held and `wait` is not set, or the wait was cancelled.
  bool take(const Resource& resource, bool wait, const std::stop_token& cancellation) {
    const auto taken = [&] { return held_.insert(resource).second; };
    std::unique_lock lock(mutex_);
    return wait ? released_.wait(lock, cancellation, taken) : taken();
  }

  void release(const Resource& resource) {
    const std::lock_guard lock(mutex_);
    held_.erase(resource);
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any released_;
  std::set<Resource> held_;
};

class Holdings : public TaskState {
 public:
  explicit Holdings(HeldResources& all) : all_(all) {}

  bool enqueue(const Resource& resource, bool wait, const std::stop_token& cancellation) {
    if (!counts_.contains(resource) && !all_.take(resource, wait, cancellation)) return false;
    ++counts_[resource];
    return true;
  }

  void dequeue(const Resource& resource) {
    const auto held = counts_.find(resource);
    if (held == counts_.end() || --held->second > 0) return;
    counts_.erase(held);
    all_.release(resource);
  }

  void unitEnded(bool /*committed*/) override {
    for (const auto& [resource, count] : std::exchange(counts_, {})) all_.release(resource);
  }

 private:
  HeldResources& all_;
  std::map<Resource, std::size_t> counts_;
};

std::optional<Resource> resourceOf(const Request& request) {
  if (!request.has(kLength)) return Resource({}, request.bytes(Slot::p0, 1).data());
  if (request.length() == 0 || request.length() > kMaxNameLength) return std::nullopt;
  return Resource(asText(request.bytes(Slot::p0, request.length())), nullptr);
}

}  // namespace

void serveEnqueues(Monitor& monitor) {
  const auto all = std::make_shared<HeldResources>();
  monitor.commands().serve(Command::enqueue, [all](Task& task, const Request& request) -> Response {
    const auto resource = resourceOf(request);
    if (!resource) return Condition::lengErr;
    if (task.state<Holdings>(*all).enqueue(*resource, !request.has(kNoSuspend), task.cancellation())) return {};
    task.throwIfCancelled();
    return Condition::enqBusy;
  });
  monitor.commands().serve(Command::dequeue, [all](Task& task, const Request& request) -> Response {
    const auto resource = resourceOf(request);
    if (!resource) return Condition::lengErr;
    task.state<Holdings>(*all).dequeue(*resource);
    return {};
  });
}

}  // namespace kova::monitor
