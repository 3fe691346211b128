// What the presentation interface keeps for one pseudo-terminal. The anchor lock guards a Terminal;
// a TerminalBlock may be used by any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/term_link.h"
#include "kova/epi.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/semaphore.h"

namespace kova::epi {

// Why a call gave EPI_FAILED.
struct Failure {
  std::uint32_t cause = 0;
  std::uint32_t value = 0;

  explicit operator bool() const { return cause != 0 || value != 0; }
};

inline Failure systemFailure(Status status) { return {EPI_CAUSE_SYSTEM_ERROR, codeOf(status)}; }

// An event with its own copy of the data, so that the monitor need not wait for the application.
struct QueuedEvent {
  TermEvent header{};
  std::vector<Byte> data;
};

// The block that a terminal shares with the monitor, and its five semaphores.
class TerminalBlock {
 public:
  [[nodiscard]] Status open();

  [[nodiscard]] Far<TermLink> address() const { return memory_.address<TermLink>(); }
  [[nodiscard]] os::EventHandle eventPosted() const { return eventPosted_; }

  // Copies the event that has been posted; acknowledgeEvent() lets the monitor write the next.
  [[nodiscard]] Result<QueuedEvent> copyEvent(std::int16_t index) const;
  void acknowledgeEvent() const;

  // `data` must stay until the monitor has taken it.
  [[nodiscard]] Status offerReply(const os::SharedBlock& data, std::size_t length) const;
  [[nodiscard]] Status waitUntilReplyTaken(os::Milliseconds limit, os::ProcessId monitor) const;

  // Tells the monitor that nobody serves the terminal any more.
  void abandon() const;

 private:
  [[nodiscard]] TermLink& link() const { return *memory_.as<TermLink>(); }

  os::SharedBlock memory_;
  os::Event eventPosted_;
  os::Event eventTaken_;
  os::Mutex mutex_;
  os::Event replyReady_;
  os::Event replyTaken_;
};

// Gettable shared memory that holds a copy of `data`.
Result<os::SharedBlock> sharedCopyOf(ConstBytes data);

struct Terminal {
  enum class Stage { beingAdded, added, beingDeleted };
  enum class Transaction { none, requested, running };

  std::int16_t index = 0;
  Name<4> id{};
  EpiNotifyRoutine notify = nullptr;
  std::uint32_t monitorCookie = 0;  // stands for the monitor that installed it

  // As far as the application has taken the events.
  Stage stage = Stage::beingAdded;
  Transaction transaction = Transaction::none;
  bool replyExpected = false;
  std::uint16_t replyLimit = 0;
  Failure failure;

  // As far as the events have arrived.
  std::shared_ptr<const TerminalBlock> block;  // null once the terminal has ended
  bool taskReads = false;

  os::SharedBlock startData;
};

}  // namespace kova::epi
