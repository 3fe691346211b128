// The areas that GETMAIN has given out. A task's own are its state, and go with it.
#pragma once

#include <map>

#include "monitor/core/task.h"
#include "platform/ipc/memory.h"

namespace kova::monitor {

class Storage : public TaskState {
 public:
  // Null when there is no more.
  Far<> obtain(std::size_t size, Byte initial);

  // Takes any address of the area's first byte. False when that is none of these areas.
  bool release(Far<> address);

 private:
  std::map<const Byte*, os::PrivateBlock> areas_;
};

}  // namespace kova::monitor
