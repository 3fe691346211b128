// Temporary storage: queues of numbered items that come into being with their first write. Any thread.
//
// A queue needs no definition. One that is defined covers every queue whose name starts with its own, and can
// make those recoverable or remote; the longest such name holds.
#pragma once

#include "common/resdefs/queue_definitions.h"
#include "monitor/core/request.h"
#include "monitor/queues/queue_store.h"
#include "platform/process/clock.h"

namespace kova::monitor {

class Monitor;

class TemporaryStorage {
 public:
  TemporaryStorage(Monitor& monitor, QueueStore& store);

  Response write(Task& task, const Request& request);
  Response read(Task& task, const Request& request);
  Response erase(Task& task, const Request& request);

 private:
  std::unique_ptr<Queue> open(Task& task, Name<8> name, Intent intent);
  bool isRecoverable(Name<8> name);
  void forgetPosition(Name<8> name);

  Monitor& monitor_;
  FileControl& files_;
  QueueStore& store_;

  // Every screen turn uses a queue, so the definitions are read again only after a change or a moment.
  std::mutex definitionsMutex_;
  std::vector<resdefs::TemporaryQueueDefinition> definitions_;
  std::optional<os::Milliseconds> readAt_;
  std::uint32_t changesSeen_ = 0;

  std::mutex positionsMutex_;
  std::map<Name<8>, std::size_t> lastRead_;  // by any task
};

}  // namespace kova::monitor
