#include "client/expwatch/expwatch.h"

#include <ranges>

#include "client/expwatch/placement.h"
#include "common/ice_request.h"
#include "common/trace.h"
#include "platform/process/thread.h"

namespace kova::expwatch {
namespace {

constexpr os::Milliseconds kLongestWait = std::chrono::minutes(5);

// The monitor has starts that it could not tell of, so it is asked again soon.
constexpr os::Milliseconds kWaitAfterRefusal = std::chrono::seconds(1);

class Scheduler {
 public:
  Scheduler(QrnTaskArea& taskArea, QrnGlobalArea& global, const Tracer& trace)
      : taskArea_(taskArea), global_(global), trace_(trace) {}

  void run() {
    trace_.point(trace_class::kEntry, "39S01");
    const os::EventHandle changed = global_.intervalEvent;
    for (os::Milliseconds limit = kLongestWait;; limit = walkTable() ? placeDueStarts() : kLongestWait) {
      if (const Status status = changed.wait(limit); status != Status::ok && status != Status::timeout) {
        trace_.point(trace_class::kError, "39S19", status);
        trace_.point(trace_class::kExit, "39S02");
        return;
      }
      // Before the look at the stop state, so that no post can fall between the two and be lost.
      changed.reset();
      if (global_.isStopping()) return wakeAll();
    }
  }

 private:
  [[nodiscard]] std::span<IceElement> elements() const { return elementsOf(taskArea_.iceTable); }

  // Releases the elements whose class has room; tells whether any element is idle.
  bool walkTable() {
    bool anyIdle = false;
    for (IceElement& element : elements()) {
      const ElementState state = element.loadState();
      anyIdle = anyIdle || state == ElementState::idle;
      if (state != ElementState::waitsForClass || !enterClass(global_, element.classIndex)) continue;
      trace_.point(trace_class::kEvent, "39S05", element.classIndex, element.termId);
      element.storeState(ElementState::started);
      os::EventHandle(element.event).post();
    }
    return anyIdle;
  }

  // Gives the time until the next start is due.
  os::Milliseconds placeDueStarts() {
    const Loan taskAreaLoan(bytesOf(taskArea_));
    IceRequest request{.taskArea = taskAreaLoan.address<QrnTaskArea>(), .requestCode = IceRequestCode::list};
    if (auto* const entry = taskArea_.intervalEntry.get()) entry(&request);
    IceExchange* const exchange = request.exchange.as<IceExchange>().get();
    if (request.result != 0 || exchange == nullptr) {
      trace_.point(trace_class::kError, "39S10", request.result);
      return kWaitAfterRefusal;
    }

    while (exchange->done == 0) {
      exchange->answer = decide(exchange->current.get());
      const os::EventHandle next(exchange->nextEvent);
      next.reset();
      os::EventHandle(exchange->answerEvent).post();
      if (next.wait() != Status::ok) return kWaitAfterRefusal;
    }
    return os::Milliseconds(exchange->nextWaitMs);
  }

  StartAnswer decide(StartRequest* request) {
    if (request == nullptr) return StartAnswer::notNow;
    const StartAnswer answer = Placement(taskArea_, global_, elements(), request->body).decide();
    trace_.point(trace_class::kEvent, "39S11", request->body.tranId, answer);
    return answer;
  }

  // The monitor may take its tables away once element 0 has been told, so that comes last of all.
  void wakeAll() {
    trace_.point(trace_class::kExit, "39S02");
    for (const IceElement& element : std::views::reverse(elements())) os::EventHandle(element.event).post();
  }

  QrnTaskArea& taskArea_;
  QrnGlobalArea& global_;
  Tracer trace_;
};

// The thread traces as the module does, so that its first point, too, may carry the module's stamp.
Status startScheduler(QrnTaskArea* taskArea, const Tracer& trace) {
  QrnGlobalArea* const global = taskArea != nullptr ? taskArea->global.get() : nullptr;
  if (global == nullptr) return Status::invalidAddress;
  Result<os::Thread> thread =
      os::Thread::start([taskArea, global, trace] { Scheduler(*taskArea, *global, trace).run(); });
  thread->detach();
  return thread.status();
}

}  // namespace
}  // namespace kova::expwatch

namespace kova {

std::uint16_t _EXPWATCH(QrnTaskArea* taskArea) {
  const Tracer trace = Tracer(taskArea).stamped();
  trace.point(trace_class::kModuleEntry, "38S01");
  const Status status = expwatch::startScheduler(taskArea, trace);
  if (status != Status::ok) trace.point(trace_class::kModuleError, "38S03", status);
  trace.point(trace_class::kModuleExit, "38S02", status);
  return static_cast<std::uint16_t>(status);
}

}  // namespace kova
