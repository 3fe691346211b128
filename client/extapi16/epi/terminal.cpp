/*
 * Carries events from the monitor to this side, and replies back, through one shared block and its
 * semaphores. open() has to succeed first, since everything else goes through the shared link. An
 * event is copied out and then acknowledged, which frees its place for the next; a reply is
 * offered by address and then waited for.
 */
#include "client/extapi16/epi/terminal.h"

namespace kova::epi {

Status TerminalBlock::open() {
  Status status = os::SharedBlock::allocate(sizeof(TermLink), os::Sharing::gettable).moveTo(memory_);
  for (os::Event* event : {&eventPosted_, &eventTaken_, &replyReady_, &replyTaken_}) {
    // Each step is skipped after a failure, so the first error is returned and the link gets
    // handles only when all of them exist.
    if (status == Status::ok) status = os::Event::create().moveTo(*event);
  }
  if (status == Status::ok) status = os::Mutex::create().moveTo(mutex_);
  if (status != Status::ok) return status;

  link().eventPosted = eventPosted_;
  link().eventTaken = eventTaken_;
  link().mutex = mutex_;
  link().replyReady = replyReady_;
  link().replyTaken = replyTaken_;
  return Status::ok;
}

Result<QueuedEvent> TerminalBlock::copyEvent(std::int16_t index) const {
  // Stamped before the copy, so that the copy carries this index too.
  link().event.terminalIndex = static_cast<std::uint16_t>(index);
  QueuedEvent event{link().event, {}};
  if (event.header.kind != TermEventKind::send) return event;

  // A command without data travels in the event itself.
  if (event.header.length <= 1) {
    event.data.assign(event.header.length, static_cast<Byte>(event.header.command));
    return event;
  }
  const auto attachment = os::SharedBlock::get(event.header.data);
  if (!attachment) return attachment.status();
  const auto data = event.header.data.resolve(event.header.length);
  if (!data) return Status::invalidAddress;
  event.data.assign(data->begin(), data->end());
  return event;
}

void TerminalBlock::acknowledgeEvent() const {
  // Reset before the post: once released, the monitor may post again, and a later reset would lose
  // that event.
  eventPosted_.reset();
  eventTaken_.post();
}

Status TerminalBlock::offerReply(const os::SharedBlock& data, std::size_t length) const {
  link().reply = data.address();
  link().replyLength = static_cast<std::uint32_t>(length);
  // Cleared before the reply is announced, or a post left from an earlier reply would end the next
  // wait at once.
  replyTaken_.reset();
  const Status status = replyReady_.post();
  return status == Status::alreadyPosted ? Status::ok : status;
}

Status TerminalBlock::waitUntilReplyTaken(os::Milliseconds limit, os::ProcessId monitor) const {
  return replyTaken_.wait(limit, monitor);
}

void TerminalBlock::abandon() const { link().giveUpWord() = TermLink::kOwnerGone; }

Result<os::SharedBlock> sharedCopyOf(ConstBytes data) {
  auto block = os::SharedBlock::allocate(data.size(), os::Sharing::gettable);
  if (block) copyBytes(block->bytes(), data);
  return block;
}

}  // namespace kova::epi
