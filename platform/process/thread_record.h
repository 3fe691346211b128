// What the platform keeps for each thread. Not for modules; only the thread itself uses its record.
#pragma once

#include "platform/process/thread.h"

namespace kova::os {

struct ThreadRecord {
  ThreadId givenId = 0;
  Priority priority;
  unsigned mutexesOwned = 0;  // never too few: a mutex that goes while it is owned stays counted

  // A thread that the platform did not start gets its id when it first needs one.
  ThreadId id() { return givenId != 0 ? givenId : currentThread(); }
};

ThreadRecord& threadRecord();

}  // namespace kova::os
