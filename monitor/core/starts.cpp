/*
 * Keeps delayed starts in timed_, ordered by the uptime at which they fall due, and those waiting
 * for a terminal in due_, in order of release. The scheduler's request leads to releaseExpired(),
 * which passes expired starts to release(): without a terminal they go to the dispatcher,
 * otherwise they wait for takeDue() or retrieve(). The mutex guards both containers and is not
 * held while the dispatcher, scheduler or terminals are called.
 */
#include "monitor/core/starts.h"

#include <fmt/core.h>

#include "monitor/core/dispatcher.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"
#include "monitor/core/scheduler.h"
#include "platform/process/clock.h"

namespace kova::monitor {
namespace {

TaskStart taskFor(PendingStart start) {
  const bool hasData = start.data.data || start.data.queue;
  return {.tranId = start.tranId,
          .startCode = start.startCode.value_or(hasData ? kStartedWithData : kStartedWithoutData),
          .startData = hasData ? std::optional(std::move(start.data)) : std::nullopt,
          .user = start.user};
}

}  // namespace

Condition Starts::check(const PendingStart& start) {
  const StartResult result = monitor_.dispatcher().check(start.tranId);
  if (result != StartResult::started)
    return result == StartResult::stopping ? Condition::invReq : Condition::transIdErr;
  // Until useTerminals() has been called, a start that names a terminal is refused with termIdErr.
  if (!start.termId.empty() && (terminals_ == nullptr || !terminals_->knows(start.termId))) return Condition::termIdErr;
  return Condition::normal;
}

void Starts::add(PendingStart start, std::chrono::milliseconds delay) {
  if (delay <= delay.zero()) return release(std::move(start));
  {
    const std::lock_guard lock(mutex_);
    timed_.emplace(os::uptime() + delay, std::move(start));
  }
  // The scheduler may have been told to sleep for up to five minutes; without this, a start due in
  // ten seconds could be that late.
  monitor_.scheduler().wake();
}

void Starts::release(PendingStart start) {
  // Copied first, because start has been moved from by the time the ids are needed.
  const Name<4> tranId = start.tranId;
  const Name<4> termId = start.termId;
  if (termId.empty()) {
    const StartResult result = monitor_.dispatcher().start(taskFor(std::move(start)));
    if (result == StartResult::started) return;
    logLine(fmt::format("Transaction {} was not started: {}", tranId.text(), whyNotStarted(result)));
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    due_.push_back(std::move(start));
  }
  becameDue_.notify_all();
  if (terminals_ != nullptr) terminals_->startIsDue(termId);
}

std::optional<std::chrono::milliseconds> Starts::releaseExpired() {
  for (;;) {
    std::unique_lock lock(mutex_);
    if (timed_.empty()) return std::nullopt;
    // The first entry is the earliest. One due at 5000 ms, seen at uptime 4200, gives 800 and
    // stays; at 5000 or later it is released and the loop looks again.
    if (const auto rest = timed_.begin()->first - os::uptime(); rest > rest.zero()) return rest;
    auto expired = timed_.extract(timed_.begin());
    // release() locks the same mutex, which is not recursive.
    lock.unlock();
    release(std::move(expired.mapped()));
  }
}

bool Starts::cancel(Name<8> requestId) {
  const std::lock_guard lock(mutex_);
  // All timed starts with this id go; due_ is searched just when there were none.
  return std::erase_if(timed_, [&](const auto& timed) { return timed.second.requestId == requestId; }) != 0 ||
         std::erase_if(due_, [&](const PendingStart& due) { return due.requestId == requestId; }) != 0;
}

std::optional<TaskStart> Starts::takeDue(Name<4> termId) {
  const std::lock_guard lock(mutex_);
  const auto oldest = std::ranges::find(due_, termId, &PendingStart::termId);
  if (oldest == due_.end()) return std::nullopt;
  TaskStart start = taskFor(std::move(*oldest));
  due_.erase(oldest);
  return start;
}

std::optional<StartData> Starts::retrieve(Task& task, bool wait) {
  auto oldest = due_.end();
  const auto found = [&] {
    oldest = std::ranges::find_if(due_, [&](const PendingStart& due) {
      return due.termId == task.termId() && due.tranId == task.tranId() && (due.data.data || due.data.queue);
    });
    return oldest != due_.end();
  };

  std::unique_lock lock(mutex_);
  // The lock is held from the successful search to the splice, so the iterator stays valid. A wait
  // cut short by cancellation still returns data if some is there.
  if (!(wait ? becameDue_.wait(lock, task.cancellation(), found) : found())) return std::nullopt;
  std::list<PendingStart> taken;
  // The start leaves the list with its data, so it will not also begin a task of its own.
  taken.splice(taken.end(), due_, oldest);
  return std::move(taken.front().data);
}

}  // namespace kova::monitor
