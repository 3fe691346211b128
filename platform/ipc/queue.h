// Queues: any process writes, the threads of the owning process read. A queue goes, with its name, when
// its owner closes it or ends; readers are then woken, and every use gives queueInvalidHandle.
// Names start with "\QUEUES\"; case does not matter, and '/' is '\'. Any thread.
#pragma once

#include <string_view>

#include "platform/far/far.h"
#include "platform/ipc/semaphore.h"

namespace kova::os {

inline constexpr std::size_t kQueueCapacity = 3200;
inline constexpr std::uint8_t kMaxQueuePriority = 15;

// The queue carries these values and never looks behind `data`; giving the memory is the writer's job.
struct QueueElement {
  std::uint32_t request = 0;
  std::uint32_t length = 0;
  Far<> data = nullptr;
  std::uint8_t priority = 0;      // in a priority queue, higher numbers come first
  ProcessId sender = kNoProcess;  // set by the queue
};

class QueueHandle : public Handle {
 public:
  using Handle::Handle;

  // Never waits: queueFull.
  Status write(const QueueElement& element) const;

  // queueEmpty with kNoWait, else timeout; invalidProcess when it is empty and `peer` has ended.
  Result<QueueElement> read(Milliseconds limit = kForever, ProcessId peer = kNoProcess) const;

  // Does not wait. After queueEmpty, the next write posts `event`.
  Result<QueueElement> readOrNotify(EventHandle event) const;

  [[nodiscard]] Result<std::uint32_t> count() const;

  // kNoProcess once the queue has gone.
  [[nodiscard]] ProcessId owner() const;

 protected:
  template <class>
  friend class Owned;
  Status dropReference() const;
};

enum class QueueOrder { fifo, priority };

class Queue : public Owned<QueueHandle> {
 public:
  using Owned::Owned;

  static Result<Queue> create(std::string_view name, QueueOrder order = QueueOrder::fifo);  // queueDuplicate
  static Result<Queue> create(QueueOrder order = QueueOrder::fifo);

  // A writer holds nothing, so it has nothing to close and may keep the handle as long as it likes.
  static Result<QueueHandle> open(std::string_view name);  // queueNotFound
};

static_assert(Record<QueueHandle> && sizeof(QueueHandle) == 4);

}  // namespace kova::os
