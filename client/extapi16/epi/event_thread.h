// The thread that takes the monitor's events from the terminals' blocks, queues them and runs the notify
// routines. It lives while there is a terminal to watch.
#pragma once

#include "client/extapi16/epi/anchor.h"

namespace kova::epi {

// With the anchor lock held: has the thread watch every terminal that has a block, starting it if need be.
Failure watchTerminals(Session& session);

// Whether the calling thread is one that runs a notify routine.
bool inNotifyRoutine();

}  // namespace kova::epi
