#include <array>
#include <mutex>
#include <string>

#include "client/callbase/immortal.h"
#include "client/msgrelay/msgrelay.h"
#include "client/thunkaid/call_trace.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/queue.h"

namespace kova::msgrelay {
namespace {

// The request word of an element that the receiver must free.
constexpr std::uint32_t RELAY_COPY_MARK = 0x11110000;

std::string queueName(os::ProcessId process) { return R"(\QUEUES\MSGRELAY\)" + std::to_string(process); }
std::string quiesceName(os::ProcessId process) { return R"(\SEM32\MSGRELAY\QUIESCE\)" + std::to_string(process); }

// The way into a process's transport.
struct Route {
  os::ProcessId process = os::kNoProcess;
  os::MutexHandle quiesce{0};
  os::QueueHandle queue{0};
};

class Transport {
 public:
  RelayCode start() {
    const std::scoped_lock lock(mutex_);
    const os::ProcessId self = os::currentProcess();
    if (startedFor_ == self && queue_) return RELAY_RC_OK;
    Result<os::Mutex> quiesce = os::Mutex::create(quiesceName(self));
    if (!quiesce) return RELAY_RC_FAILED;
    const Status created = os::Queue::create(queueName(self)).moveTo(queue_);
    if (created != Status::ok) return created == Status::queueDuplicate ? RELAY_RC_QUEUE_EXISTS : RELAY_RC_FAILED;
    quiesce_ = std::move(*quiesce);
    startedFor_ = self;
    return RELAY_RC_OK;
  }

  RelayCode stop() {
    const std::scoped_lock lock(mutex_);
    const Status closed = queue_.close();
    quiesce_.unlock();
    quiesce_.close();
    return closed == Status::ok ? RELAY_RC_OK : RELAY_RC_FAILED;
  }

  Route own() {
    const std::scoped_lock lock(mutex_);
    return {startedFor_, quiesce_.handle(), queue_.handle()};
  }

  // Routes are remembered, to spare every message two look-ups by name. One without a mutex leads nowhere.
  Route routeTo(os::ProcessId process) {
    const std::scoped_lock lock(mutex_);
    Route& route = routes_[process % routes_.size()];
    if (route.process != process || route.queue.owner() == os::kNoProcess) {
      route = {process, os::Mutex::open(quiesceName(process))->handle(), *os::Queue::open(queueName(process))};
    }
    return route;
  }

 private:
  std::mutex mutex_;
  os::ProcessId startedFor_ = os::kNoProcess;
  os::Queue queue_;
  os::Mutex quiesce_;
  std::array<Route, 64> routes_;
};

Status writeCopy(const Route& route, ConstBytes message) {
  const Result<os::SharedBlock> copy = os::SharedBlock::allocate(message.size(), os::Sharing::giveable);
  if (!copy) return copy.status();
  copyBytes(copy->bytes(), message);
  if (const Status given = copy->giveTo(route.process); given != Status::ok) return given;
  return route.queue.write({RELAY_COPY_MARK, static_cast<std::uint32_t>(message.size()), copy->address()});
}

// Private memory can only be sent to this process itself; it stays lent until it is received.
Status writeAddress(const Route& route, Bytes message) {
  Far<> address = os::sharedAddressOf(message.data());
  if (!address && route.process == os::currentProcess()) address = Far<>(far::lend(message.data(), message.size()));
  const Status written = route.queue.write({0, static_cast<std::uint32_t>(message.size()), address});
  if (written != Status::ok) far::release(address.raw());
  return written;
}

RelayCode put(os::ProcessId target, Bytes message, Transfer transfer) {
  const Route route = immortal<Transport>().routeTo(target);
  const os::MutexLock notQuiesced(route.quiesce);
  if (!notQuiesced) return RELAY_RC_FAILED;
  if (!route.queue) return RELAY_RC_NO_QUEUE;
  const bool copies = transfer != Transfer::byAddress && target != os::currentProcess();
  const Status written = copies ? writeCopy(route, message) : writeAddress(route, message);
  if (written == Status::queueInvalidHandle) return RELAY_RC_NO_QUEUE;
  return written == Status::ok ? RELAY_RC_OK : RELAY_RC_FAILED;
}

std::optional<Bytes> memoryOf(const os::QueueElement& element) {
  if (os::isShared(element.data)) return element.data.resolve(element.length);
  if (element.sender != os::currentProcess()) return std::nullopt;
  const std::optional<Bytes> memory = element.data.resolve(element.length);
  far::release(element.data.raw());
  return memory;
}

bool isWellFormed(ConstBytes message) {
  const auto* header = recordIn<RelayHeader>(message);
  return header != nullptr && header->kind != MessageKind::none &&
         message.size() == sizeof(RelayHeader) + header->extraLength + header->dataLength;
}

struct Delivery {
  RelayCode code;
  Bytes message{};
  os::ProcessId sender = os::kNoProcess;
  Transfer transfer = Transfer::byAddress;
};

Delivery get(std::int16_t wait) {
  if (wait < kRelayNoWait) return {RELAY_RC_BAD_WAIT};
  os::Milliseconds limit = std::chrono::seconds(wait);
  if (wait == kRelayWaitForever) limit = os::kForever;
  if (wait == kRelayNoWait) limit = os::kNoWait;

  const Result<os::QueueElement> element = immortal<Transport>().own().queue.read(limit);
  if (element.status() == Status::queueEmpty || element.status() == Status::timeout) return {RELAY_RC_TIMEOUT};
  if (!element) return {RELAY_RC_FAILED};

  // Only a gift counts as a copy, so that no sender can have this process free a block of its own.
  const bool copied = (element->request & RELAY_COPY_MARK) != 0;
  os::SharedBlock copy;
  if (copied && os::SharedBlock::acceptGift(element->data).moveTo(copy) != Status::ok) return {RELAY_RC_NOT_ACCESSIBLE};

  const std::optional<Bytes> message = memoryOf(*element);
  if (!message) return {RELAY_RC_NOT_ACCESSIBLE};
  if (!isWellFormed(*message)) return {RELAY_RC_BAD_HEADER};
  copy.release();
  return {RELAY_RC_OK, *message, element->sender, copied ? Transfer::asCopy : Transfer::byAddress};
}

}  // namespace
}  // namespace kova::msgrelay

namespace kova {

RelayCode RELAY_STARTTRANSPORT() {
  return traced("91001", "91002", [] { return immortal<msgrelay::Transport>().start(); });
}

RelayCode RELAY_STOPTRANSPORT() {
  return traced("91003", "91004", [] { return immortal<msgrelay::Transport>().stop(); });
}

RelayCode Relay_PutMsg(os::ProcessId target, void* message, std::uint32_t size, Transfer transfer) {
  if (message == nullptr) return RELAY_RC_FAILED;
  return traced("91101", "91102", [&] { return msgrelay::put(target, {static_cast<Byte*>(message), size}, transfer); });
}

RelayCode Relay_GetMsg(os::ProcessId* sender, void** message, std::uint32_t* size, Transfer* transfer,
                       std::int16_t wait) {
  traceCall(trace_class::kEntry, "91201", wait);
  const msgrelay::Delivery delivery = msgrelay::get(wait);
  *message = delivery.message.data();
  *size = static_cast<std::uint32_t>(delivery.message.size());
  if (sender != nullptr) *sender = delivery.sender;
  if (transfer != nullptr) *transfer = delivery.transfer;
  traceCall(trace_class::kExit, "91202", delivery.code, delivery.sender);
  return delivery.code;
}

void Relay_FreeMsg(void* message) { os::freeShared(os::sharedAddressOf(message)); }

void Relay_QuiesceQueue() {
  traceCall(trace_class::kEvent, "91005");
  immortal<msgrelay::Transport>().own().quiesce.request();
}

}  // namespace kova
