// The link's partners, sessions and conversations. Used under the transport's lock.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "intersys/lanlink/wire.h"

namespace kova::lanlink {

// A fixed number of entries, whose tickets go stale when they are given back.
template <class Entry, std::uint16_t kCapacity>
class Table {
 public:
  explicit Table(std::uint16_t firstGeneration) : slots_(kCapacity) {
    for (std::uint16_t index = kCapacity; index-- > 0;) {
      slots_[index].generation = static_cast<std::uint16_t>(firstGeneration + index);
      free_.push_back(index);
    }
  }

  [[nodiscard]] bool isFull() const { return free_.empty(); }
  [[nodiscard]] bool isFullerThan(std::size_t percent) const {
    return (kCapacity - free_.size()) * 100 > kCapacity * percent;
  }

  // Null when it is full.
  Entry* take() {
    if (isFull()) return nullptr;
    const std::uint16_t index = free_.back();
    free_.pop_back();
    Entry& entry = slots_[index].entry.emplace();
    entry.ticket = {index, slots_[index].advance()};
    return &entry;
  }

  void giveBack(Entry& entry) {
    const std::uint16_t index = entry.ticket.index;
    slots_[index].entry.reset();
    slots_[index].advance();
    free_.push_back(index);
  }

  Entry* find(Ticket ticket) {
    if (ticket.index >= kCapacity) return nullptr;
    Slot& slot = slots_[ticket.index];
    return slot.entry && slot.generation == ticket.generation ? &*slot.entry : nullptr;
  }

  template <class Predicate>
  Entry* findIf(Predicate matches) {
    for (Slot& slot : slots_) {
      if (slot.entry && matches(*slot.entry)) return &*slot.entry;
    }
    return nullptr;
  }

 private:
  struct Slot {
    // Zero is left out, since a ticket of zeros names nothing.
    std::uint16_t advance() { return ++generation != 0 ? generation : ++generation; }

    std::uint16_t generation = 0;
    std::optional<Entry> entry;
  };

  std::vector<Slot> slots_;
  std::vector<std::uint16_t> free_;
};

struct NbSession;
struct NbConversation;

struct NbPartner {
  enum class Kind {
    reserved,   // for a caller on which the monitor has yet to decide
    local,      // this system
    known,      // its connection is the monitor's own
    installed,  // its connection goes with its last session
    refused,
  };

  Ticket ticket{};
  Kind kind = Kind::reserved;
  bool released = false;  // has lost its last session, and waits for the monitor to give it back
  bool speaksLevel2 = true;
  bool connecting = false;
  LinkData link{};
  std::vector<NbSession*> sessions;
  std::vector<NbqRequest*> waiting;  // for the connect, or for a conversation to end
};

struct NbSession {
  enum class Phase { calling, sendingBind, awaitingReply, arrived, awaitingVerdict, refused, up };

  Ticket ticket{};
  Phase phase = Phase::calling;
  std::uint16_t level = 0;       // 0 until the first message
  std::uint16_t lastNumber = 0;  // of the conversations begun here, without the listener's bit
  bool listened = false;
  Byte adapter = 0;
  Byte lsn = 0;                     // 0 while calling
  NbPartner* partner = nullptr;     // none for a caller that speaks level 1, or is not yet installed
  NbqRequest* opener = nullptr;     // the connect, until the bind has been answered
  std::optional<BindStatus> reply;  // to the bind; it may come before the send is known to be done
  LinkData link{};                  // from the caller's bind
  std::vector<NbConversation*> conversations;
};

struct NbConversation {
  enum class Turn {
    ours,
    theirs,
    awaitingData,    // level 1: the header has come
    awaitingHeader,  // level 1: the data has come without one
  };

  struct Message {
    std::vector<Byte> data;
    LastFlag flag;
  };

  Ticket ticket{};
  NbSession* session = nullptr;
  std::uint16_t number = 0;
  bool begunHere = false;
  Turn turn = Turn::theirs;
  AttachFields attach{};
  NbData1Header header{};
  std::vector<Byte> headerless;
  std::deque<Message> unread;
  std::vector<NbqRequest*> receivers;
};

}  // namespace kova::lanlink
