#include "monitor/core/dispatcher.h"

#include "monitor/core/definitions.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"
#include "platform/process/thread.h"

namespace kova::monitor {
namespace {

// Tasks beyond this many wait for a thread.
constexpr std::size_t kMaxWorkers = 1024;

// The most that EIBTASKN holds.
constexpr std::uint32_t kMaxTaskNumber = 9'999'999;

}  // namespace

std::string_view whyNotStarted(StartResult result) {
  switch (result) {
    case StartResult::started: return "it was started";
    case StartResult::unknownTransaction: return "it is not defined";
    case StartResult::remoteTransaction: return "it is defined to run on a partner system";
    case StartResult::stopping: return "the monitor is shutting down";
  }
  return "";
}

struct Dispatcher::Worker {
  std::condition_variable wake;
  bool isIdle = false;
  Task* task = nullptr;
  TaskStorage storage;
  os::Thread thread;
};

Dispatcher::Dispatcher(Monitor& monitor) : monitor_(monitor) {}

Dispatcher::~Dispatcher() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  for (Worker& worker : workers_) {
    worker.wake.notify_one();
    worker.thread.join();
  }
}

void Dispatcher::addBuiltIn(Name<4> tranId, std::function<void(Task&)> body) { builtIn_[tranId] = std::move(body); }

// Whether the transaction may run here, before the monitor's own state is asked.
StartResult Dispatcher::lookUp(Name<4> tranId) {
  if (builtIn_.contains(tranId)) return StartResult::started;
  const auto transaction = monitor_.definitions().transaction(tranId);
  if (!transaction) return StartResult::unknownTransaction;
  return monitor_.definitions().isLocal(transaction->sysId) ? StartResult::started : StartResult::remoteTransaction;
}

StartResult Dispatcher::check(Name<4> tranId) {
  if (const StartResult known = lookUp(tranId); known != StartResult::started) return known;
  const std::lock_guard lock(mutex_);
  return closed_ ? StartResult::stopping : StartResult::started;
}

StartResult Dispatcher::start(TaskStart start) {
  if (!start.body) {
    if (const StartResult known = lookUp(start.tranId); known != StartResult::started) return known;
    if (const auto found = builtIn_.find(start.tranId); found != builtIn_.end()) start.body = std::ref(found->second);
  }

  std::unique_lock lock(mutex_);
  if (closed_) return StartResult::stopping;
  waiting_.emplace_back(std::move(start));
  ++unfinished_;
  callWorkerAndUnlock(lock);
  return StartResult::started;
}

// One worker at a time is on its way, and calls the next if tasks still wait when it arrives. Waking a thread is
// slow, and so under load it is not left to the one thread that takes the requests.
void Dispatcher::callWorkerAndUnlock(std::unique_lock<std::mutex>& lock) {
  if (waiting_.empty() || isWorkerComing_) return lock.unlock();
  if (idle_.empty()) {
    isWorkerComing_ = addWorker();
    return lock.unlock();
  }
  isWorkerComing_ = true;
  Worker& worker = *idle_.back();
  idle_.pop_back();
  worker.isIdle = false;
  lock.unlock();
  worker.wake.notify_one();
}

bool Dispatcher::addWorker() {
  if (workers_.size() == kMaxWorkers) return false;
  Worker& worker = workers_.emplace_back();
  if (os::Thread::start([this, &worker] { work(worker); }).moveTo(worker.thread) == Status::ok) return true;
  workers_.pop_back();
  logLine("No further thread could be started: new tasks wait for the running ones");
  return false;
}

void Dispatcher::work(Worker& worker) {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    isWorkerComing_ = false;
    while (!waiting_.empty()) runNext(worker, lock);
    worker.isIdle = true;
    idle_.push_back(&worker);
    worker.wake.wait(lock, [&] { return !worker.isIdle || ending_; });
  }
}

void Dispatcher::runNext(Worker& worker, std::unique_lock<std::mutex>& lock) {
  lastNumber_ = lastNumber_ % kMaxTaskNumber + 1;
  std::optional<Task> task(std::in_place, monitor_, lastNumber_, std::move(waiting_.front()), worker.storage);
  waiting_.pop_front();
  if (cancelling_) task->cancel();
  worker.task = &*task;
  callWorkerAndUnlock(lock);

  task->run();

  lock.lock();
  worker.task = nullptr;
  // The task's facility and body go with it, and may call the dispatcher as they do.
  lock.unlock();
  task.reset();
  // Nobody can reach the task any more, so nobody can cancel its successor through it.
  if (worker.storage.cancellation.stop_requested()) worker.storage.cancellation = std::stop_source();
  lock.lock();
  if (--unfinished_ == 0) allDone_.notify_all();
}

void Dispatcher::visit(const std::function<void(Task&)>& visitor) {
  const std::lock_guard lock(mutex_);
  for (const Worker& worker : workers_) {
    if (worker.task != nullptr) visitor(*worker.task);
  }
}

void Dispatcher::close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
}

void Dispatcher::cancelAll() {
  {
    const std::lock_guard lock(mutex_);
    cancelling_ = true;
  }
  visit([](Task& task) { task.cancel(); });
}

bool Dispatcher::waitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return allDone_.wait_for(lock, limit, [this] { return unfinished_ == 0; });
}

}  // namespace kova::monitor
