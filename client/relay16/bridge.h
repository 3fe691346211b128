// The requests that one process has out on the request queue. Any thread.
#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "common/request_queue.h"

namespace kova::relay16 {

class Bridge {
 public:
  // Does nothing once it has succeeded.
  CallCode start(EciBasicBlock& block);

  // Waits for the answer if the call type says so.
  CallCode send(EciBasicBlock& block);
  CallCode collect(EciBasicBlock& block);

 private:
  enum class SlotState { free, sent, answered, kept };

  struct Relay16Slot {
    SlotState state = SlotState::free;

    // What steers a copy or a notice comes from the request, never from the answer.
    EciBasicBlock request{};
    EciBasicBlock answer{};
    CallCode resultCode = XC_RC_OK;
    std::vector<Byte> data;
  };

  using Lock = std::unique_lock<std::mutex>;

  [[nodiscard]] std::uint16_t numberOf(const Relay16Slot& slot) const;
  CallCode choose(const EciBasicBlock& block, Relay16Slot*& chosen);
  CallCode handOver(Relay16Slot& slot, EciBasicBlock& block);

  void receiveAnswers();
  void takeAnswer(ConstBytes message, ConstBytes data);
  void failAllOut();
  void complete(Relay16Slot& slot);

  std::mutex mutex_;
  bool isStarted_ = false;
  std::array<Relay16Slot, kCallSlots> slots_;
  std::vector<Relay16Slot*> completed_;  // oldest first
  std::condition_variable answered_;
};

}  // namespace kova::relay16
