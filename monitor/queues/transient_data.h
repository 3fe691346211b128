// Transient data: defined queues whose records are read once, in the order in which they were written.
// Any thread.
#pragma once

#include <atomic>

#include "monitor/core/request.h"
#include "monitor/queues/external_queue.h"

namespace kova::monitor {

class Monitor;

class TransientData {
 public:
  TransientData(Monitor& monitor, QueueStore& store) : monitor_(monitor), store_(store) {}

  Response write(Task& task, const Request& request);
  Response read(Task& task, const Request& request);
  Response erase(Task& task, const Request& request);
  Response inquire(Task& task, const Request& request);
  Response set(Task& task, const Request& request);

 private:
  using Definition = resdefs::DestinationDefinition;

  // What SET TDQUEUE and the queue's use have added to its definition.
  struct Destination {
    std::atomic<bool> enabled = true;
    std::atomic<bool> triggered = false;  // and not emptied since
    std::mutex mutex;                     // for the rest
    bool closed = false;
    std::optional<ExternalQueue> external;  // opened at first use
    std::optional<std::uint16_t> triggerLevel;
    std::optional<Name<4>> triggerTransaction;
    std::optional<Name<4>> triggerTerminal;
  };

  class TaskQueues;

  Destination& destination(const Definition& definition);
  Definition definitionOf(Name<4> name);
  Definition target(Name<4> name);
  std::unique_ptr<Queue> open(Task& task, const Definition& definition);
  static ExternalQueue& external(Destination& destination, const Definition& definition);
  void noteLength(Task& task, const Definition& definition, std::size_t count);
  void applyLength(const Definition& definition, std::size_t count);

  Monitor& monitor_;
  QueueStore& store_;
  std::mutex mutex_;
  std::map<Name<4>, Destination> destinations_;
};

}  // namespace kova::monitor
