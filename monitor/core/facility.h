// What a task is attached to: a terminal, or a session with another system. Called on the task's thread.
#pragma once

#include "common/assign_item.h"
#include "platform/base/bytes.h"

namespace kova::monitor {

class Task;

class Facility {
 public:
  virtual ~Facility() = default;

  // Before the task waits for its class or runs anything: fills in the block's terminal fields and the user.
  virtual void attach(Task& task) = 0;

  // Last of all, when the task's changes have been committed or undone. See Task::abendCode and Task::next.
  virtual void detach(Task& task) = 0;

  // Gives the value of an ASSIGN item that describes the facility; false when it has none.
  // `value` is as long as the item, and a halfword is big-endian.
  virtual bool assign(AssignItem item, Bytes value) = 0;
};

}  // namespace kova::monitor
