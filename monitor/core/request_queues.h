// The three queues on which modules and other processes reach the monitor: interval control, the global
// queue and the log. Each is read by a thread of its own, from start() until this is destroyed.
#pragma once

#include <shared_mutex>
#include <vector>

#include "monitor/core/message_file.h"
#include "platform/ipc/queue.h"
#include "platform/process/thread.h"

namespace kova::monitor {

class Monitor;

class RequestQueues {
 public:
  explicit RequestQueues(Monitor& monitor);
  ~RequestQueues();

  void start();

  // From now on requests are still answered, but refused: the components that served them may go.
  void stopServing();

 private:
  void startReader(os::QueueHandle queue, void (RequestQueues::*take)(const os::QueueElement&));
  void takeIntervalRequest(const os::QueueElement& element);
  void takeGlobalRequest(const os::QueueElement& element);
  void takeLogElement(const os::QueueElement& element);
  void switchState();

  Monitor& monitor_;
  std::shared_mutex mutex_;  // shared while a request is served
  bool serving_ = true;
  MessageFile messages_;  // the log's own, since it is read until the end, when message support has gone
  os::Queue interval_;
  os::Queue global_;
  os::Queue log_;
  std::vector<os::Thread> readers_;
};

}  // namespace kova::monitor
