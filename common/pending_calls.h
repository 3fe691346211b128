// The requests that the monitor has yet to answer. The call listener adds and removes them, and the tasks of
// transaction CSPM take them up. Any thread of the monitor's process.
#pragma once

#include <cstddef>
#include <iterator>

#include "common/call_messages.h"

namespace kova {

inline constexpr Name<4> kCallTransaction = "CSPM";

struct XcPendingNode {
  static constexpr Name<8> kTag = "QRN86MGT";

  // A task puts its own tag in place of these when it takes the request.
  static constexpr Name<8> kFirstRequest{};
  static constexpr Name<8> kFollowOnRequest = "X\0\0\0\0\0\0\0";

  Name<8> tag;
  Far<XcPendingNode> next;
  Far<XcPendingNode> prev;
  Far<EciRequestSlot> slot;
  Far<> slotAreaBase;
  Name<8> requestTag;
  Le32 deadline;  // seconds since 1970
  Le16 followOn;
  Le16 deadlineMilliseconds;

  // The listener holds a slot's area for as long as a node names it.
  [[nodiscard]] EciRequestSlot& request() const { return *slot.get(); }
};
static_assert(Record<XcPendingNode> && sizeof(XcPendingNode) == 40);

struct XcListenerAnchor {
  Reserved<8> reserved0;
  os::MutexHandle listMutex;
  Reserved<4> reserved12;
  Far<XcPendingNode> pendingHead;
};
static_assert(Record<XcListenerAnchor> && sizeof(XcListenerAnchor) == 20);

// The list, newest first, locked for as long as this lives. A thread may lock it again.
class PendingList {
 public:
  // Is a step ahead, so that the node that it shows may be removed.
  class Iterator {
   public:
    explicit Iterator(XcPendingNode* first) : next_(first) { ++*this; }
    XcPendingNode& operator*() const { return *node_; }
    bool operator==(std::default_sentinel_t) const { return node_ == nullptr; }
    void operator++() {
      node_ = next_;
      if (node_ != nullptr) next_ = node_->next.get();
    }

   private:
    XcPendingNode* node_ = nullptr;
    XcPendingNode* next_;
  };

  explicit PendingList(XcListenerAnchor& anchor) : anchor_(anchor), lock_(anchor.listMutex) {}

  [[nodiscard]] Iterator begin() const { return Iterator(anchor_.pendingHead.get()); }
  [[nodiscard]] static std::default_sentinel_t end() { return {}; }

  // Null when the slot is not pending.
  [[nodiscard]] XcPendingNode* find(const EciRequestSlot& slot) const;

  // The node is for `slot`, which lies in the slot area `area`; its time limit runs from now. Null without memory.
  XcPendingNode* add(EciRequestSlot& slot, Far<> area);
  void remove(XcPendingNode& node);

 private:
  XcListenerAnchor& anchor_;
  os::MutexLock lock_;
};

// Guards a slot against its application, but does not let one that hangs hold up the monitor for long.
// Within the monitor the lock of the list is what guards it.
inline os::MutexLock lockSlot(const EciRequestSlot& slot) {
  return os::MutexLock(slot.slotMutex, std::chrono::seconds(1));
}

// Whether the caller gave a user id, which then has to be checked.
inline bool namesUser(const EciParmBlock& block) {
  return !block.userId.empty() || (block.blockVersion == BlockVersion::extended && !block.longUserId.empty());
}

}  // namespace kova
