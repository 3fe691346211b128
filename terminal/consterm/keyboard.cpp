/*
 * Reads keys on a detached thread and hands them over one at a time. The terminal posts a request,
 * the thread reads a key into the shared block and posts the reply.
 */
#include "terminal/consterm/keyboard.h"

namespace kova::consterm {
namespace {

constexpr int kThreadLevel = 5;

constexpr KeyCode kNoKey = 0xC000;

void readKeys(KbdCtlBlock& block, TermReq& request) {
  os::setPriority(os::PriorityClass::timeCritical, kThreadLevel);
  while (block.request.wait() == Status::ok) {
    if (request.keyboardStatusStale != 0) {
      os::KbdSetStatus(&block.status);
      request.keyboardStatusStale = 0;
    }
    if (os::KbdCharIn(&block.key) != Status::ok) return;
    // The reset must precede the reply: once that is posted, the terminal may post its next
    // request, and a later reset would wipe it out.
    block.request.reset();
    block.reply.post();
  }
}

}  // namespace

extern "C" std::uint32_t _QRNMSKB(KbdCtlBlock* block, TermReq* request) {
  auto requestEvent = os::Event::create(os::EventState::reset);
  if (!requestEvent) return codeOf(requestEvent.status());
  auto replyEvent = os::Event::create(os::EventState::posted);
  if (!replyEvent) return codeOf(replyEvent.status());
  block->request = requestEvent->handle();
  block->reply = replyEvent->handle();
  os::KbdSetStatus(&block->status);

  auto thread = os::Thread::start([block, request] { readKeys(*block, *request); });
  if (!thread) return codeOf(thread.status());
  block->thread = thread->id();
  thread->detach();
  // The thread goes on using both handles through the block, so the events must not be closed
  // here.
  requestEvent->release();
  replyEvent->release();
  return 0;
}

Result<os::KeyInfo> Keyboard::nextKey(os::Milliseconds limit) {
  // After a timeout the request is still pending, so the next call only waits again. Posting twice
  // could let the thread overwrite a key being copied.
  if (!std::exchange(outstanding_, true)) {
    block_.reply.reset();
    block_.request.post();
  }
  if (const Status status = block_.reply.wait(limit); status != Status::ok) return status;
  outstanding_ = false;
  return block_.key;
}

KeyCode keyCodeOf(const os::KeyInfo& key) {
  const KeyCode code = os::key::withScanCode(key.scanCode, key.character);
  if (code != 0) return code == os::key::kCtrlEnter ? os::key::kLineFeed : code;
  const KeyCode shiftKey = os::key::heldShiftKey(key.shiftState);
  return shiftKey != 0 ? shiftKey : kNoKey;
}

}  // namespace kova::consterm
