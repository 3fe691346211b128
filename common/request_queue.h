// The request queue: a second way into the monitor, on which each request and each answer travels as a copy.
// relay16 calls through it, by way of reqqueue. Any thread.
#pragma once

#include "common/external_call.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/queue.h"

namespace kova {

inline constexpr char kRequestServerQueueName[] = R"(\QUEUES\KOVA.RQQ)";

enum class Relay16Failure : std::uint16_t { none = 0, refused = 1, noMonitor = 3 };

// All of a short answer.
struct Relay16Header {
  static constexpr std::uint16_t kCall = 1;

  Le16 msgKind;
  Le16 slotNumber;
  Le<CallCode> replyCode;
  Le<Relay16Failure> failureKind;  // in a short answer only
};

// A request. Its data is the communication area.
struct Relay16Message {
  // In an answer's token: no unit of work is open, whatever the request asked for.
  static constexpr std::int32_t kNoUnit = -1;

  Relay16Header header;
  EciBasicBlock block;
};
static_assert(sizeof(Relay16Header) == 8 && sizeof(Relay16Message) == 72);

// An answer in full.
using Relay16Reply = Relay16Message;

// A message and its data, in one block that goes with a queue element.
class Parcel {
 public:
  static Status send(os::QueueHandle to, os::QueueHandle replyTo, ConstBytes message, ConstBytes data);

  // Fails unless the element's block was given to this process, and holds what it says.
  static Result<Parcel> accept(const os::QueueElement& element);

  [[nodiscard]] os::QueueHandle replyTo() const { return replyTo_; }
  [[nodiscard]] Bytes message() const { return message_; }
  [[nodiscard]] Bytes data() const { return data_; }

  // Leaves the block in being until it is freed by an address within it.
  void release() { block_.release(); }

 private:
  os::SharedBlock block_;
  os::QueueHandle replyTo_{0};
  Bytes message_;
  Bytes data_;
};

}  // namespace kova
