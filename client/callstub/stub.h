// The request slots of one application process. Any thread; notices are given without the lock, so a
// callback may make calls that do not wait.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "client/callstub/callstub.h"
#include "platform/ipc/memory.h"

namespace kova::callstub {

enum class SlotState {
  free,
  taken,
  sent,
  answered,
  kept,            // for an open unit of work
  releasePending,  // a task of the monitor has yet to let go of it
  withdrawing,
};

struct Slot {
  SlotState state = SlotState::free;
  std::int16_t number = 0;
  EciRequestSlot* shared = nullptr;

  // The monitor can write anything in the shared slot, so what steers a copy or a notice comes from here.
  EciParmBlock request{};
  os::ProcessId monitor = os::kNoProcess;

  os::SharedBlock buffer;  // for the communication area; stays for the next request
  os::Event answered;
  os::Event taskEvent;
  os::Mutex mutex;

  [[nodiscard]] CallKind kind() const { return callKind(request.callType); }
  [[nodiscard]] bool isOut() const { return state == SlotState::sent || state == SlotState::withdrawing; }
  [[nodiscard]] ConstBytes answerData() const;
};

// All that it takes to tell the caller, once the slot may be in use again.
struct Notice {
  EciParmBlock request;
  CallCode code;
  Name<4> abendCode;
};

class Stub {
 public:
  // Does nothing once it has succeeded.
  CallCode start(EciParmBlock& block, CallerWidth width);
  [[nodiscard]] bool isStarted() const { return startedFor_ == os::currentProcess(); }

  CallCode send(EciParmBlock& block, std::int16_t& number);
  CallCode awaitAnswer(EciParmBlock& block, int number);
  CallCode collect(EciParmBlock& block);
  CallCode withdraw(const EciParmBlock& block);

  // Single steps of these, by slot number.
  CallCode reserve(EciParmBlock& block, std::int16_t& number);
  void release(int number);
  void notify(int number);

  // For the reply thread. With a `sender`, the answer counts only if that monitor has the request.
  void receiveAnswers();
  CallCode accept(const EciRequestSlot& answer, std::optional<os::ProcessId> sender = std::nullopt);

  void announceEnd();

 private:
  using Lock = std::unique_lock<std::mutex>;

  Slot& slot(int number) { return slots_[number - 1]; }

  Status createSlots();
  CallCode take(EciParmBlock& block, Slot*& taken);
  CallCode choose(EciParmBlock& block, Slot*& chosen);
  Status prepare(Slot& slot, const EciParmBlock& block);
  CallCode transmit(Slot& slot);

  void complete(Slot& slot, Lock lock);
  void give(const Notice& notice) const;
  void noteEndOf(os::ProcessId process);
  void failRequestsOfEndedMonitors();

  std::atomic<os::ProcessId> startedFor_ = os::kNoProcess;
  CallerWidth width_ = CallerWidth::bits32;
  os::SharedBlock area_;
  os::DeathWatch deathWatch_;
  RelayHeader peerEnded_ = RelayHeader::of<RelayHeader>(MessageKind::peerEnded);

  std::mutex mutex_;
  std::array<Slot, kCallSlots> slots_;
  os::ProcessId areaGivenTo_ = os::kNoProcess;
  std::vector<Slot*> completed_;  // oldest first
  std::condition_variable completion_;
};

// Ends the request in a slot, which is then in state `next` unless the monitor still holds it.
void release(Slot& slot, SlotState next);

}  // namespace kova::callstub
