// The entry, and the link's threads: one serves the request queue, and one for each adapter keeps that alive.
#include "intersys/lanlink/lanlink.h"

#include <memory>
#include <mutex>

#include "common/system_names.h"
#include "intersys/lanlink/links.h"
#include "intersys/sysnote/sysnote.h"
#include "platform/ipc/semaphore16.h"

namespace kova::lanlink {
namespace {

constexpr const char* kTimerNames[] = {R"(\SEM\KOVA.AD0)", R"(\SEM\KOVA.AD1)"};

// Between probes: at first and after trouble, and while all is well.
constexpr os::Milliseconds kShortTick{20'000};
constexpr os::Milliseconds kLongTick{120'000};

// Has the lowest priority, so that whatever is on the queue when the stop comes is still answered.
constexpr std::uint32_t kEndOfQueue = 1;

// Exists while an adapter runs.
class Transport {
 public:
  Transport(QrnTaskArea& taskArea, os::Queue queue)
      : host_(taskArea), queue_(std::move(queue)), links_(host_, queue_) {}

  ~Transport() {
    for (Byte number = 0; number < netbios::kAdapterCount; ++number) stop(number);
    if (queue_.write({.request = kEndOfQueue}) != Status::ok) queue_.close();
    queueThread_.join();
  }

  std::uint32_t start(Byte number) {
    Keeper& keeper = keepers_[number];
    if (keeper.thread) return 0;
    Status status = os::Semaphore16::createSystem(kTimerNames[number]).moveTo(keeper.timer);
    if (status == Status::ok) status = os::Event::create().moveTo(keeper.stop);
    if (status == Status::ok && !queueThread_)
      status = os::Thread::start([this] { NbQueueThread(); }).moveTo(queueThread_);
    if (status != Status::ok) return codeOf(status);

    const std::scoped_lock lock(mutex_);
    if (const StartResult result = links_.adapter(number).start(queue_); result != StartResult::done) {
      return static_cast<std::uint32_t>(result);
    }
    return codeOf(os::Thread::start([this, number] { keep(number); }).moveTo(keeper.thread));
  }

  void stop(Byte number) {
    Keeper& keeper = keepers_[number];
    keeper.stop.post();
    keeper.thread.join();
    keeper = {};
    const std::scoped_lock lock(mutex_);
    if (links_.adapter(number).state() == NbAdapter::State::stopped) return;
    links_.abandon(number, Links::Ending::adapterStops);
    links_.adapter(number).stop();
  }

  [[nodiscard]] bool isIdle() const { return !keepers_.front().thread && !keepers_.back().thread; }

 private:
  struct Keeper {
    os::Event stop;
    os::Semaphore16 timer;
    os::Thread thread;
  };

  void NbQueueThread() {
    const os::QueueHandle queue = queue_;
    for (auto element = queue.read(); element && element->request != kEndOfQueue; element = queue.read())
      serve(*element);
  }

  void serve(const os::QueueElement& element) {
    const bool isReachable = element.sender == os::currentProcess() || os::isShared(element.data);
    NbqRequest* const request = isReachable ? element.data.as<NbqRequest>().get() : nullptr;
    if (request == nullptr) return;
    host_.note(kNoteLanRequestTaken);
    {
      const std::scoped_lock lock(mutex_);
      request->self = element.data.as<NbqRequest>();
      request->semOpened = 1;  // a handle works in any process
      links_.serve(*request);
    }
    host_.note(kNoteLanRequestDone);
  }

  void keep(Byte number) {
    const Keeper& keeper = keepers_[number];
    const os::EventHandle stopOrTick[] = {keeper.stop, keeper.timer.event()};
    for (os::Milliseconds delay = kShortTick;; delay = tick(number, delay)) {
      keeper.timer.set();
      const Result<os::Timer> timer = os::Timer::start(delay, keeper.timer);
      if (!timer) return host_.trace().point(trace_class::kModuleError, "80M40", number, timer.status());
      if (*os::waitAny(stopOrTick) == 0) return;
    }
  }

  // Gives the time until the next.
  os::Milliseconds tick(Byte number, os::Milliseconds delay) {
    const std::scoped_lock lock(mutex_);
    NbAdapter& adapter = links_.adapter(number);
    adapter.probe();
    if (adapter.state() == NbAdapter::State::failed) {
      links_.abandon(number, Links::Ending::hangUp);
      adapter.recover();
      return kShortTick;
    }
    if (adapter.isListening()) return kLongTick;
    adapter.listen();
    return delay;
  }

  Host host_;
  os::Queue queue_;
  std::mutex mutex_;
  Links links_;
  os::Thread queueThread_;
  std::array<Keeper, netbios::kAdapterCount> keepers_;
};

std::uint32_t start(std::unique_ptr<Transport>& transport, QrnTaskArea& taskArea, Byte number) {
  if (!transport) {
    Result<os::Queue> queue = os::Queue::create(kLanRequestQueueName, os::QueueOrder::priority);
    if (!queue) return codeOf(queue.status());
    transport = std::make_unique<Transport>(taskArea, *std::move(queue));
  }
  const std::uint32_t result = transport->start(number);
  if (result != 0) transport.reset();
  return result;
}

}  // namespace

std::uint32_t _LANLINK(QrnTaskArea* taskArea, Function function, std::uint16_t adapter) {
  static std::unique_ptr<Transport> transport;
  const Host host(*taskArea);
  host.trace().point(trace_class::kModuleEntry, "80M01", function, adapter);

  std::uint32_t result = 0;
  if (function == Function::start && host.usesAdapter(adapter)) {
    result = start(transport, *taskArea, static_cast<Byte>(adapter));
  } else if (function == Function::stop && transport && adapter < netbios::kAdapterCount) {
    transport->stop(static_cast<Byte>(adapter));
    if (transport->isIdle()) transport.reset();
  }
  host.trace().point(trace_class::kModuleExit, "80M02", function, result);
  return result;
}

}  // namespace kova::lanlink
