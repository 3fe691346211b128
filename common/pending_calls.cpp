/*
 * Keeps the pending requests as a doubly linked list of nodes in shared memory, each allocated by
 * add() and freed by remove().
 */
#include "common/pending_calls.h"

#include "platform/ipc/memory.h"

namespace kova {

XcPendingNode* PendingList::find(const EciRequestSlot& slot) const {
  for (XcPendingNode& node : *this) {
    if (&node.request() == &slot) return &node;
  }
  return nullptr;
}

XcPendingNode* PendingList::add(EciRequestSlot& slot, Far<> area) {
  Result<os::SharedBlock> memory = os::SharedBlock::allocate(sizeof(XcPendingNode), os::Sharing::gettable);
  if (!memory) return nullptr;
  // release() leaves the block in being after this function returns; from here on only remove()
  // frees it.
  const Far<XcPendingNode> address = memory->release().as<XcPendingNode>();
  const os::Milliseconds deadline = os::wallTime() + std::chrono::seconds(slot.block.timeoutSecs);
  // The deadline is stored in two parts: 1000.250 seconds becomes 1000 and 250.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(deadline);

  XcPendingNode* const node = address.get();
  *node = {.tag = XcPendingNode::kTag,
           .next = anchor_.pendingHead,
           .slot = os::sharedAddressOf(&slot).as<EciRequestSlot>(),
           .slotAreaBase = area,
           .deadline = static_cast<std::uint32_t>(seconds.count()),
           .deadlineMilliseconds = static_cast<std::uint16_t>((deadline - seconds).count())};
  if (XcPendingNode* const former = node->next.get()) former->prev = address;
  anchor_.pendingHead = address;
  return node;
}

void PendingList::remove(XcPendingNode& node) {
  XcPendingNode* const previous = node.prev.get();
  // The first node has no predecessor, so the link that leads to it is the anchor's.
  Far<XcPendingNode>& link = previous != nullptr ? previous->next : anchor_.pendingHead;
  // Copied before the link is overwritten, since freeShared() needs this address at the end.
  const Far<> address = link.as();
  link = node.next;
  if (XcPendingNode* const following = node.next.get()) following->prev = node.prev;
  os::freeShared(address);
}

}  // namespace kova
