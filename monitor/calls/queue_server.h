// The server behind the request queue (common/request_queue.h). A thread of its own takes the requests and keeps
// their time limits; each unit of work runs in a task of transaction CSPM.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "common/request_queue.h"
#include "monitor/calls/unit_of_work.h"
#include "platform/process/thread.h"

namespace kova::monitor {

class QueueServer {
 public:
  QueueServer(Monitor& monitor, UnitsOfWork& units);
  ~QueueServer();

  void announceShutdown();

 private:
  class Conversation;

  // A process, and the number of one of its slots.
  using Key = std::pair<os::ProcessId, std::int32_t>;

  void serve();
  os::Milliseconds keepTimeLimits();
  void take(os::ProcessId sender, const Parcel& parcel);
  void takeStatusRequest(const std::shared_ptr<Conversation>& request);
  void beginUnit(const std::shared_ptr<Conversation>& request);
  void continueUnit(Conversation& request);
  void end(Conversation& conversation);

  Monitor& monitor_;
  UnitsOfWork& units_;
  os::Queue queue_;

  std::mutex mutex_;  // also guards every conversation
  std::condition_variable_any requestCame_;
  std::map<Key, std::shared_ptr<Conversation>> conversations_;
  XcStatusBlock status_ = XcStatusBlock::up();

  os::Thread thread_;
};

}  // namespace kova::monitor
