// An application whose requests come in a slot, through the call listener. The task's own thread only.
#pragma once

#include "common/pending_calls.h"
#include "monitor/calls/unit_of_work.h"
#include "platform/ipc/memory.h"

namespace kova::monitor {

class SlotCaller final : public Caller {
 public:
  SlotCaller(XcListenerAnchor& anchor, const Task& task);

  // Takes the request that has waited longest for a task. False when there is none: it timed out, or its sender ended.
  bool takeOldest(Call& call);

  [[nodiscard]] os::ProcessId process() const override { return process_; }
  bool isWaiting() override;
  bool holdTimeLimit() override;
  void answer(const Call& call, CallCode code, bool unitGoesOn) override;
  bool awaitNext(Task& task, Call& call) override;

 private:
  bool take(XcPendingNode& node, Call& call);
  void letGo();

  XcListenerAnchor& anchor_;
  Name<8> tag_;
  os::SharedBlock area_;
  EciRequestSlot* slot_ = nullptr;
  os::ProcessId process_ = os::kNoProcess;
  os::EventHandle nextRequest_{0};
  os::SharedBlock buffer_;
};

}  // namespace kova::monitor
