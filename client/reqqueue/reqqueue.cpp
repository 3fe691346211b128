#include "client/reqqueue/reqqueue.h"

#include <mutex>

#include "client/callbase/immortal.h"
#include "common/request_queue.h"

namespace kova::reqqueue {
namespace {

// The request word by which a process tells itself, behind the last answers, that its server has ended.
constexpr std::uint32_t kServerEnded = 1;

class Client {
 public:
  QueueCode start() {
    const std::scoped_lock lock(mutex_);
    if (!os::Queue::open(kRequestServerQueueName)) return RQ_RC_NO_SERVER;
    if (!replies_ && os::Queue::create().moveTo(replies_) != Status::ok) return RQ_RC_FAILED;
    return RQ_RC_OK;
  }

  QueueCode stop() {
    const std::scoped_lock lock(mutex_);
    server_ = os::kNoProcess;
    return replies_.close() == Status::ok ? RQ_RC_OK : RQ_RC_FAILED;
  }

  QueueCode put(ConstBytes message, ConstBytes data) {
    const std::scoped_lock lock(mutex_);
    if (!replies_) return RQ_RC_FAILED;
    if (message.empty() || data.size() > INT16_MAX) return RQ_RC_BAD_LENGTH;
    const os::QueueHandle requests = *os::Queue::open(kRequestServerQueueName);
    const os::ProcessId owner = requests.owner();
    if (server_ == os::kNoProcess) server_ = owner;
    if (owner == os::kNoProcess || owner != server_) return RQ_RC_SERVER_GONE;
    if (Parcel::send(requests, replies_, message, data) == Status::ok) return RQ_RC_OK;
    return requests.owner() == os::kNoProcess ? RQ_RC_SERVER_GONE : RQ_RC_FAILED;
  }

  QueueCode get(Parcel& answer) {
    const os::QueueHandle replies = beginWaiting();
    while (const Result<os::QueueElement> element = replies.read()) {
      lossReported_ = element->request == kServerEnded && element->sender == os::currentProcess();
      if (lossReported_) return RQ_RC_SERVER_GONE;
      if (Parcel::accept(*element).moveTo(answer) == Status::ok) return RQ_RC_OK;
    }
    return RQ_RC_FAILED;
  }

 private:
  os::QueueHandle beginWaiting() {
    const std::scoped_lock lock(mutex_);
    if (std::exchange(lossReported_, false)) server_ = os::kNoProcess;
    return replies_;
  }

  void noteEndOf(os::ProcessId process) {
    const std::scoped_lock lock(mutex_);
    if (process == server_) replies_.write({.request = kServerEnded});
  }

  std::mutex mutex_;
  os::Queue replies_;
  os::ProcessId server_ = os::kNoProcess;  // the one that has the requests that are out
  bool lossReported_ = false;              // the receiving thread's
  os::DeathWatch deathWatch_{[this](os::ProcessId process) { noteEndOf(process); }};
};

Client& client() { return immortal<Client>(); }

}  // namespace
}  // namespace kova::reqqueue

namespace kova {

QueueCode _QRNRQSTART(std::int16_t /*role*/, std::int16_t /*options*/) { return reqqueue::client().start(); }

QueueCode _QRNRQSTOP(std::int16_t /*manner*/) { return reqqueue::client().stop(); }

QueueCode _QRNRQPUTMSG(std::int16_t /*kind*/, std::int16_t /*options*/, const void* message,
                       std::uint16_t messageLength, const void* data, std::uint16_t dataLength) {
  if (message == nullptr || (data == nullptr && dataLength != 0)) return RQ_RC_BAD_LENGTH;
  return reqqueue::client().put({static_cast<const Byte*>(message), messageLength},
                                {static_cast<const Byte*>(data), dataLength});
}

QueueCode _QRNRQGETMSG(void** message, std::uint16_t* messageLength, void** data, std::uint16_t* dataLength) {
  Parcel answer;
  const QueueCode code = reqqueue::client().get(answer);
  *message = answer.message().data();
  *messageLength = static_cast<std::uint16_t>(answer.message().size());
  *data = answer.data().data();
  *dataLength = static_cast<std::uint16_t>(answer.data().size());
  answer.release();
  return code;
}

// The data lies in the message's block.
QueueCode _QRNRQFREEMSG(void* message, std::uint16_t /*messageLength*/, void* /*data*/, std::uint16_t /*dataLength*/) {
  return os::freeShared(os::sharedAddressOf(message)) == Status::ok ? RQ_RC_OK : RQ_RC_FAILED;
}

}  // namespace kova
