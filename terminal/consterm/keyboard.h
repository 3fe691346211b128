// The full-screen session's keyboard. Reading a key cannot be given up, so a thread of its own does it, one
// key for each request; the terminal waits for that thread instead. The terminal's thread only.
#pragma once

#include "common/command_block.h"
#include "common/key_map_table.h"
#include "platform/console/console.h"
#include "platform/ipc/semaphore.h"
#include "platform/process/thread.h"

namespace kova::consterm {

// Shared with the keyboard thread, which may touch `key` from the posting of `request` to that of `reply`.
struct KbdCtlBlock {
  os::EventHandle request;
  os::EventHandle reply;
  Le16 thread;
  os::KeyInfo key;
  os::KeyboardStatus status;
};
static_assert(sizeof(KbdCtlBlock) == 30);

// Fills in the block and starts its thread, which ends with the console. Returns 0, or the system's code.
extern "C" std::uint32_t _QRNMSKB(KbdCtlBlock* block, TermReq* request);

class Keyboard {
 public:
  // Starts the thread unless it runs.
  [[nodiscard]] bool start(TermReq& request) { return block_.thread != 0 || _QRNMSKB(&block_, &request) == 0; }

  // A key that comes after the limit is kept for the next call.
  Result<os::KeyInfo> nextKey(os::Milliseconds limit);

 private:
  KbdCtlBlock block_{};
  bool outstanding_ = false;
};

// A shift key by itself has a code too.
KeyCode keyCodeOf(const os::KeyInfo& key);

}  // namespace kova::consterm
