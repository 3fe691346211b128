// The state behind the entries of xcalls. Any thread; the lock of the pending list guards all that changes.
#pragma once

#include <map>

#include "common/pending_calls.h"
#include "common/task_area.h"
#include "platform/ipc/memory.h"
#include "platform/process/thread.h"

namespace kova::xcalls {

class Listener {
 public:
  std::uint16_t start(QrnTaskArea& taskArea);
  Status initialise();
  void shutDown();

  void handle(Bytes message, os::ProcessId sender);
  void takeProgramRequest(EciRequestSlot& slot);
  void takeStatusRequest(EciRequestSlot& slot);
  void forget(os::ProcessId application);

  void setStatus(XcStatusBlock status);
  void announceStatus();

  std::int16_t secondsToNextLimit();
  void timeOutOverdue();

 private:
  PendingList pending() { return PendingList(*anchor_.as<XcListenerAnchor>()); }

  std::uint16_t open(QrnTaskArea& taskArea);
  void listen();
  void noteProcessEnded();
  void forgetEndedApplications();
  bool isMonitorRunning();

  void takeCall(EciRequestSlot& slot, os::ProcessId sender);
  bool holdAreaOf(const EciRequestSlot& slot, os::ProcessId sender);
  XcPendingNode* enlist(PendingList& list, EciRequestSlot& slot);
  void beginUnitOfWork(EciRequestSlot& slot);
  void continueUnitOfWork(EciRequestSlot& slot);
  void recall(EciRequestSlot& slot);
  void withdraw(EciRequestSlot& withdrawal);
  bool answerWithStatus(EciRequestSlot& slot) const;
  bool schedule(Name<4> tranId) const;

  Far<QrnTaskArea> taskArea_ = nullptr;
  os::SharedBlock anchor_;
  os::Mutex listMutex_;
  os::Thread thread_;
  os::DeathWatch deathWatch_;
  RelayHeader stop_ = RelayHeader::of<RelayHeader>(MessageKind::stop);
  RelayHeader peerEnded_ = RelayHeader::of<RelayHeader>(MessageKind::peerEnded);

  std::uint32_t stateCookie_ = 0;
  XcStatusBlock status_ = XcStatusBlock::up();

  // The slot area of each application that has called. A task takes a reference of its own to the one that it uses.
  std::map<os::ProcessId, os::SharedBlock> areas_;
};

// Returns the slot to its application with that code.
void sendBack(EciRequestSlot& slot, CallCode code);

}  // namespace kova::xcalls
