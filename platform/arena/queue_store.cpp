#include "platform/arena/queue_store.h"

#include <bitset>

namespace kova::arena {
namespace {

// The count is kept in the state, where readers can watch it without the lock.
void setCount(Object& queue, std::size_t count) {
  State state = queue.state.load();
  state.count = static_cast<std::uint16_t>(count);
  queue.state.store(state);
}

}  // namespace

bool QueueStore::add(Object& queue, const os::QueueElement& element) {
  const Link link = takeFreeNode();
  if (link == 0) return false;
  Node& added = node(link);
  added.request = element.request;
  added.length = element.length;
  added.data = element.data.raw();
  added.sender = static_cast<std::uint16_t>(element.sender);
  added.priority = element.priority;

  std::atomic<Link>& place = placeFor(element.priority, static_cast<os::QueueOrder>(queue.options));
  added.next.store(place.load(), std::memory_order_relaxed);
  place.store(link, std::memory_order_release);
  if (added.next.load() == 0) tail_ = link;
  setCount(queue, queue.state.load().count + 1U);
  announce();
  return true;
}

std::optional<os::QueueElement> QueueStore::takeFirst(Object& queue) {
  const Link link = head_.load();
  if (link == 0) return std::nullopt;
  const Node& first = node(link);
  const os::QueueElement element{first.request, first.length, Far<>(first.data), first.priority, first.sender};
  head_.store(first.next.load(), std::memory_order_relaxed);
  if (tail_ == link) tail_ = 0;
  freeNode(link);
  setCount(queue, queue.state.load().count - 1U);
  return element;
}

void QueueStore::mend(Object& queue) {
  std::bitset<os::kQueueCapacity + 1> listed;
  tail_ = 0;
  for (Link link = head_.load(); link != 0; link = node(link).next.load()) {
    listed.set(link);
    tail_ = link;
  }
  free_ = 0;
  for (Link link = everUsed_; link != 0; --link) {
    if (!listed.test(link)) freeNode(link);
  }
  setCount(queue, listed.count());
  if (listed.any()) announce();
}

QueueStore::Link QueueStore::takeFreeNode() {
  if (free_ != 0) return std::exchange(free_, node(free_).next.load());
  return everUsed_ < nodes_.size() ? ++everUsed_ : 0;
}

void QueueStore::freeNode(Link link) { node(link).next.store(std::exchange(free_, link), std::memory_order_release); }

std::atomic<QueueStore::Link>& QueueStore::placeFor(std::uint8_t priority, os::QueueOrder order) {
  if (tail_ == 0) return head_;
  if (order == os::QueueOrder::fifo || node(tail_).priority >= priority) return node(tail_).next;
  std::atomic<Link>* place = &head_;
  while (node(place->load()).priority >= priority) place = &node(place->load()).next;
  return *place;
}

void QueueStore::announce() {
  if (!notice_) return;
  notice_.post();
  notice_ = os::EventHandle(0);
}

}  // namespace kova::arena
