// A queue's elements, as a list within its chunk. Zeros are an empty list. Only the chain from `head_` is
// trusted: one store adds an element to it or takes one off, and the rest can be worked out from it.
// The caller holds the queue's lock.
#pragma once

#include <optional>

#include "platform/arena/chunks.h"
#include "platform/ipc/queue.h"

namespace kova::arena {

class QueueStore {
 public:
  static constexpr std::size_t kHeaderSize = 16;

  static QueueStore& of(const Object& queue) { return *reinterpret_cast<QueueStore*>(chunkOf(queue).data()); }

  // Puts the element behind all those of its priority or higher; false when there is no room.
  [[nodiscard]] bool add(Object& queue, const os::QueueElement& element);
  std::optional<os::QueueElement> takeFirst(Object& queue);

  // Has the next add() post the event.
  void notifyOnce(os::EventHandle event) { notice_ = event; }

  // After a process has died in one of the above.
  void mend(Object& queue);

 private:
  using Link = std::uint16_t;  // a node's position from 1; 0 is none

  struct Node {
    std::uint32_t request;
    std::uint32_t length;
    std::uint32_t data;
    std::uint16_t sender;
    std::atomic<Link> next;
    std::uint8_t priority;
  };

  Node& node(Link link) { return nodes_[link - 1]; }
  Link takeFreeNode();
  void freeNode(Link link);
  std::atomic<Link>& placeFor(std::uint8_t priority, os::QueueOrder order);
  void announce();

  std::atomic<Link> head_;
  Link tail_;
  Link free_;
  Link everUsed_;
  os::EventHandle notice_;
  alignas(kHeaderSize) std::array<Node, os::kQueueCapacity> nodes_;
};

static_assert(sizeof(QueueStore) <= kPools.back().chunkSize);

}  // namespace kova::arena
