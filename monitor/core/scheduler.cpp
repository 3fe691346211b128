#include "monitor/core/scheduler.h"

#include "client/expwatch/expwatch.h"
#include "monitor/core/definitions.h"
#include "monitor/core/monitor.h"
#include "monitor/core/required.h"
#include "monitor/core/starts.h"
#include "monitor/core/task.h"

namespace kova::monitor {
namespace {

constexpr os::Milliseconds kLongestSleep = std::chrono::minutes(5);
constexpr os::Milliseconds kStopPatience = std::chrono::seconds(5);

}  // namespace

class Scheduler::Place : public TaskState {
 public:
  Place(Scheduler& scheduler, int taskClass) : scheduler_(scheduler), taskClass_(taskClass) {}
  ~Place() override { scheduler_.givePlaceBack(taskClass_); }

 private:
  Scheduler& scheduler_;
  int taskClass_;
};

Scheduler::Scheduler(Monitor& monitor)
    : monitor_(monitor),
      intervalEvent_(required(os::Event::create(), "the interval event")),
      table_(required(os::SharedBlock::allocate(sizeof(IceTable) + kElementCount * sizeof(IceElement)),
                      "the interval table")),
      exchange_(required(os::SharedBlock::allocate(sizeof(IceExchange)), "the interval exchange")) {
  table_.as<IceTable>()->count = kElementCount;
  elements_ = elementsOf(table_.address<IceTable>());
  for (std::size_t index = 0; index < kElementCount; ++index) {
    events_[index] = required(os::Event::create(), "the interval table");
    elements_[index].event = events_[index].raw();
    elements_[index].classIndex = static_cast<std::uint16_t>(index);
  }
  elements_[0].storeState(ElementState::idle);

  QrnGlobalArea& global = monitor.global();
  global.intervalEvent = intervalEvent_.handle();
  // A limit of 0 would let no task in at all.
  std::ranges::transform(monitor.definitions().system().classLimits, global.classLimits,
                         [](std::uint16_t limit) { return std::max<std::uint16_t>(limit, 1); });
  monitor.prototypeArea().iceTable = table_.address<IceTable>();
  monitor.services().serve(IceRequestCode::list, [this](IceRequest& request) { return listDueStarts(request); });
}

void Scheduler::start() {
  require(Status{_EXPWATCH(&monitor_.taskArea())}, "the scheduler thread");
  started_ = true;
}

// The last thing that the thread does with the table is to post every element's event.
void Scheduler::stop() {
  if (!std::exchange(started_, false)) return;
  wake();
  events_.front().wait(kStopPatience);
}

// Due starts go straight to the dispatcher, where they meet their class like any task. So there is none
// to propose, only the time of the next to tell.
IceAnswer Scheduler::listDueStarts(IceRequest& request) {
  const os::Milliseconds sleep = std::min(monitor_.starts().releaseExpired().value_or(kLongestSleep), kLongestSleep);
  *exchange_.as<IceExchange>() = {.nextWaitMs = static_cast<std::uint32_t>(sleep.count()), .done = 1};
  request.exchange = exchange_.address();
  return IceAnswer::accepted;
}

bool Scheduler::admit(Task& task, int taskClass) {
  if (!isTransactionClass(taskClass) || task.findState<Place>() != nullptr) return true;

  const auto idle = task.idle();
  std::list<const Task*>& line = lines_[taskClass];
  std::unique_lock lock(mutex_);
  const auto position = line.insert(line.end(), &task);
  bool admitted = lineMoved_.wait(lock, task.cancellation(), [&] { return line.front() == &task; });
  if (admitted) {
    lock.unlock();
    admitted = waitForPlace(task, taskClass);
    lock.lock();
  }
  line.erase(position);
  lineMoved_.notify_all();
  if (admitted) task.state<Place>(*this, taskClass);
  return admitted;
}

// A request cannot be withdrawn from under the scheduler. That of a cancelled task stays in the element,
// granted or not, and the next task of the class takes it over.
bool Scheduler::waitForPlace(Task& task, int taskClass) {
  IceElement& element = elements_[taskClass];
  const os::EventHandle event = events_[taskClass];
  if (element.loadState() == ElementState::unused) {
    element.storeState(ElementState::waitsForClass);
    wake();
  }
  const std::stop_callback interrupt(task.cancellation(), [event] { event.post(); });
  for (event.reset(); element.loadState() != ElementState::started; event.reset()) {
    if (task.isCancelled()) return false;
    event.wait();
  }
  element.storeState(ElementState::unused);
  return true;
}

void Scheduler::givePlaceBack(int taskClass) {
  auto& active = reinterpret_cast<std::uint16_t&>(monitor_.global().classActive(taskClass));
  --std::atomic_ref(active);
  wake();
}

}  // namespace kova::monitor
