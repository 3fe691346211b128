// The shared block through which the monitor reaches whichever process owns a terminal: a console, a
// window, a serial line, or a program that drives a pseudo-terminal. The owner allocates the block and its
// semaphores. Any thread, in the order that the semaphores impose:
//
//   monitor side                                   owner
//   takes `mutex`, writes `event`
//   resets `eventTaken`, posts `eventPosted`  ->   resets `eventPosted`, takes the event and its data
//   releases `mutex`                          <-   posts `eventTaken`
//   and after a converse event:                    writes `reply` and `replyLength`
//                                             <-   resets `replyTaken`, posts `replyReady`
//   copies the reply, posts `replyTaken`      ->
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/base/fields.h"
#include "platform/far/far.h"
#include "platform/ipc/semaphore.h"

namespace kova {

enum class TermEventKind : std::uint16_t {
  send = 1,      // a write: command, write control character, orders and data
  converse = 2,  // a read: the owner answers with AID, cursor address and data
  taskEnded = 3,
  taskStarted = 4,
  terminalEnded = 5,
};

struct TermEvent {
  Le16 terminalIndex;  // the presentation interface's own number for the terminal
  Le<TermEventKind> kind;
  Le16 value;    // why the terminal ended
  char command;  // of a read, or of a write that has no data
  Reserved<9> detail;
  Far<> data;
  Le16 length;  // of the data; for a read, the longest reply that is accepted
};

struct TermLink {
  // What the owner leaves in `giveUp` when it goes away.
  static constexpr std::uint16_t kOwnerGone = 900;

  TermEvent event;
  Far<> reply;
  Le32 replyLength;
  os::EventHandle eventPosted;
  os::EventHandle eventTaken;
  os::MutexHandle mutex;
  os::EventHandle replyReady;
  os::EventHandle replyTaken;
  Le16 giveUp;  // anything but 0 makes the monitor side stop waiting

  // No semaphore orders `giveUp`: either side reads and writes it at any moment. A shared block begins on an
  // even address, so the word is aligned.
  std::atomic_ref<std::uint16_t> giveUpWord() { return std::atomic_ref(reinterpret_cast<std::uint16_t&>(giveUp)); }
};

static_assert(sizeof(TermEvent) == 22 && offsetof(TermEvent, command) == 6 && offsetof(TermEvent, data) == 16);
static_assert(sizeof(TermLink) == 52 && offsetof(TermLink, eventPosted) == 30 && offsetof(TermLink, giveUp) == 50);

}  // namespace kova
