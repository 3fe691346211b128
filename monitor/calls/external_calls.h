// Lets external calls in: starts the call listener, serves the transaction that it schedules for each
// unit of work, and keeps the server of the request queue.
#pragma once

#include "monitor/calls/queue_server.h"
#include "monitor/calls/unit_of_work.h"
#include "monitor/core/monitor.h"

namespace kova::monitor {

class ExternalCalls final : public Component {
 public:
  explicit ExternalCalls(Monitor& monitor);
  ~ExternalCalls() override;

  void start() override;

  // The listener itself stays to the end, to send the answers of the tasks that still run.
  void quiesce() override;

 private:
  void servePendingCall(Task& task);

  Monitor& monitor_;
  UnitsOfWork units_;
  QueueServer queueServer_{monitor_, units_};
  bool isListening_ = false;
};

}  // namespace kova::monitor
