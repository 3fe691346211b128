/*
 * Reads three queues, each on its own thread, and holds the mutex shared while an element is
 * served. The constructor creates the queues and publishes handles in the prototype area, start()
 * launches the readers, stopServing() turns requests into refusals, and the destructor ends the
 * loops. Interval requests and transaction initiations arrive in shared memory that an Enclosure
 * holds during the call; the answer is written there before the sender's event is posted.
 */
#include "monitor/core/request_queues.h"

#include <mutex>

#include "common/log_element.h"
#include "common/system_names.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"
#include "monitor/core/required.h"
#include "monitor/core/services.h"
#include "platform/ipc/memory.h"

namespace kova::monitor {
namespace {

// The monitor's last word to a reader, behind everything that was written before.
constexpr std::uint32_t kEndOfQueue = 0xFFFFFFFF;

// The shared memory behind a queue element, held for as long as this lives.
class Enclosure {
 public:
  // An element that this process sent keeps its address even when there is no gift to accept;
  // block_ then stays empty.
  explicit Enclosure(const os::QueueElement& element) : address_(element.data) {
    if (!os::isShared(address_)) {
      address_ = nullptr;
    } else if (os::SharedBlock::acceptGift(address_).moveTo(block_) != Status::ok &&
               element.sender != os::currentProcess()) {
      // Memory from another process that was not given away may still be obtained by get(). When
      // that fails too, the address is cleared and the request is dropped.
      if (os::SharedBlock::get(address_).moveTo(block_) != Status::ok) address_ = nullptr;
    }
  }

  // Null when the address is bad or the block too short.
  template <Record T>
  [[nodiscard]] T* as() const {
    return address_.as<T>().get();
  }

 private:
  Far<> address_;
  os::SharedBlock block_;
};

}  // namespace

RequestQueues::RequestQueues(Monitor& monitor)
    : monitor_(monitor),
      interval_(required(os::Queue::create(systemRequestQueueName()), "the request queue")),
      global_(required(os::Queue::create(kGlobalQueueName), "the global queue")),
      log_(required(os::Queue::create(kLogQueueName), "the log queue")) {
  // Each Task copies this area when it is constructed, so a task made before these lines have run
  // would lack the queue handles.
  QrnTaskArea& area = monitor.prototypeArea();
  area.messageQueue = area.logQueue = log_.handle();
  area.queueHandle = interval_.handle();
  area.queueOwner = area.logProcess = os::currentProcess();
}

RequestQueues::~RequestQueues() {
  for (os::Queue* queue : {&interval_, &global_, &log_}) {
    // The loop in startReader() also ends when read() yields nothing, which is why a queue that
    // does not take the marker is closed.
    if (queue->write({.request = kEndOfQueue}) != Status::ok) queue->close();
  }
  readers_.clear();
}

void RequestQueues::start() {
  startReader(interval_, &RequestQueues::takeIntervalRequest);
  startReader(global_, &RequestQueues::takeGlobalRequest);
  startReader(log_, &RequestQueues::takeLogElement);
}

void RequestQueues::stopServing() {
  // The exclusive lock waits for handlers that are still running, so once this returns no reader
  // is inside services() and none will enter it again.
  const std::unique_lock lock(mutex_);
  serving_ = false;
}

void RequestQueues::startReader(os::QueueHandle queue, void (RequestQueues::*take)(const os::QueueElement&)) {
  const auto read = [this, queue, take] {
    while (const auto element = queue.read()) {
      // The number alone does not end a reader: the same value from another process is passed on
      // like any other request.
      if (element->request == kEndOfQueue && element->sender == os::currentProcess()) return;
      const std::shared_lock lock(mutex_);
      (this->*take)(*element);
    }
  };
  readers_.push_back(required(os::Thread::start(read), "a queue's thread"));
}

// Requests are answered in a copy, which their sender cannot change meanwhile.
void RequestQueues::takeIntervalRequest(const os::QueueElement& element) {
  const Enclosure enclosure(element);
  auto* const message = enclosure.as<IceQueueMsg>();
  if (message == nullptr || message->marker != IceQueueMsg::kMarker) return;
  IceRequest request = message->request;
  // This answer stands when serving_ is false, so a sender is still released with a result after
  // stopServing().
  request.result = static_cast<std::uint32_t>(IceAnswer::unavailable);
  if (serving_) monitor_.services().answer(request);
  message->request = request;
  message->doneEvent.post();
}

void RequestQueues::takeGlobalRequest(const os::QueueElement& element) {
  // Needs no enclosed memory, since the wish itself lies in the global area.
  if (GlobalRequest{element.request} == GlobalRequest::switchState) return switchState();

  const Enclosure enclosure(element);
  auto* const block = enclosure.as<EtiBlock>();
  if (block == nullptr || GlobalRequest{element.request} != GlobalRequest::initiateTransaction) return;
  EtiBlock request = *block;
  request.result = static_cast<Byte>(InitiateAnswer::unavailable);
  if (serving_) monitor_.services().answer(request);
  // Just the result byte goes back, whereas an interval request is returned whole. It must be in
  // place before the post, which lets the sender read it.
  block->result = request.result;
  os::EventHandle(request.doneEvent).post();
}

void RequestQueues::switchState() {
  QrnGlobalArea& global = monitor_.global();
  // Taking the request leaves none behind, so a second element without a new request changes and
  // logs nothing.
  const SwitchRequest request = std::exchange(global.switchRequest, SwitchRequest::none);
  if (request == SwitchRequest::none) return;
  global.switchState = request == SwitchRequest::start ? SwitchState::enabled : SwitchState::disabled;
  logLine(request == SwitchRequest::start ? "Statistics notes are on" : "Statistics notes are off");
}

void RequestQueues::takeLogElement(const os::QueueElement& element) {
  const Enclosure enclosure(element);
  if (element.request == StartupLogElement::kQueueRequest) {
    if (const auto* const logged = enclosure.as<StartupLogElement>()) logLine(logged->line.text());
    return;
  }
  const auto* const message = enclosure.as<NbMonitorMessage>();
  if (message == nullptr || element.request != NbMonitorMessage::kQueueRequest) return;

  const auto& [first, second, third] = message->inserts;
  // The inserts are read from the shared block here, so the enclosure has to live until this call
  // is done.
  MessageRequest request = messageRequest(message->msgId, first.text(), second.text(), third.text());
  messages_.answer(request);
  logLine(loggedLine(request));
}

}  // namespace kova::monitor
