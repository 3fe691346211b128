// ThreadSanitizer sees one process, so it cannot tell that a request which one thread sends comes before the
// answer that another thread receives from the peer. These tell it that every signal may lead to every wake-up.
// They do nothing in any other build. Any thread.
#pragma once

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
#endif

#include "platform/arena/machine.h"

namespace kova::arena {

inline void noteSignal() {
#ifdef __SANITIZE_THREAD__
  __tsan_release(&membership);
#endif
}

inline void noteWakeUp() {
#ifdef __SANITIZE_THREAD__
  __tsan_acquire(&membership);
#endif
}

}  // namespace kova::arena
