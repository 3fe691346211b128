/*
 * Hands one terminal command to the process that owns the terminal, over a link in shared memory.
 * A write sends a block with two header bytes and the data, an erase of the unprotected fields
 * sends the command alone, and a read sends a converse event and then waits for the reply.
 * Exchange does the handshake: attach, take the mutex, place the event, post it and wait until it
 * is taken. Waits go in rounds, so that a give-up by the owner or a stop of the task can end them.
 */
#include "terminal/termclnt/termclnt.h"

#include <limits>

#include "common/task_area.h"
#include "common/term_link.h"
#include "common/terminal_entry.h"
#include "common/trace.h"
#include "platform/ipc/memory.h"
#include "terminal/stream/codes.h"

namespace kova::termclnt {
namespace {

using stream::kReplyHeaderSize;
using stream::kWriteHeaderSize;

constexpr os::Milliseconds kRound{5000};
constexpr Name<4> kSignOff = "CESF";

// One request's hold on a terminal's link. It opens none of the semaphores: they are to go with the owner,
// which ends every wait on them at once.
class Exchange {
 public:
  explicit Exchange(TermReq& request) : request_(request), io_(request.io) {}

  Status write() {
    const auto data = io_.length == 0 ? std::optional(Bytes()) : io_.buffer.resolve(io_.length);
    if (!data) return Status::invalidAddress;
    const std::size_t length = kWriteHeaderSize + data->size();
    // The event's length has 16 bits and counts the header, so 65533 bytes of data are the most.
    if (length > std::numeric_limits<std::uint16_t>::max()) return Status::invalidParameter;

    const auto block = os::SharedBlock::allocate(length, os::Sharing::gettable);
    if (!block) return block.status();
    block->bytes()[0] = static_cast<Byte>(io_.command);
    block->bytes()[1] = static_cast<Byte>(io_.control);
    copyBytes(block->bytes().subspan(kWriteHeaderSize), *data);
    // `block` is held until send() returns, which on success is after the owner has taken the
    // event.
    return send({.kind = TermEventKind::send, .data = block->address(), .length = static_cast<std::uint16_t>(length)});
  }

  Status eraseAllUnprotected() {
    return send({.kind = TermEventKind::send, .command = static_cast<char>(io_.command), .length = 1});
  }

  Status read() {
    Status status = attach();
    // Must come before the event goes out: a reset after it could wipe a quick reply, and with no
    // reset a post left from before would pass for this reply.
    if (status == Status::ok) status = reset(link_->replyReady);
    if (status == Status::ok) {
      status =
          send({.kind = TermEventKind::converse, .command = static_cast<char>(io_.command), .length = io_.maxLength});
    }
    if (status == Status::ok) status = await(link_->replyReady);
    if (status != Status::ok) return status;

    // Whoever gives up may post the event only to cut the round short.
    if (ownerGaveUp()) return Status::timeout;
    status = takeReply();
    // Posted even when takeReply() failed, but not before the copy is done, since the reply lies
    // in a block that the owner named.
    link_->replyTaken.post();
    return status;
  }

 private:
  Status attach() {
    if (link_ != nullptr) return Status::ok;
    const TerminalEntry* entry = request_.terminal.get();
    if (entry == nullptr) return Status::invalidAddress;
    // The block is got before the link in it is used, and linkBlock_ holds it as long as this
    // object lives. A second call, as send() makes after read(), returns at the top.
    if (const Status status = os::SharedBlock::get(entry->link.as()).moveTo(linkBlock_); status != Status::ok) {
      return status;
    }
    link_ = entry->link.get();
    return link_ != nullptr ? Status::ok : Status::invalidAddress;
  }

  Status send(const TermEvent& event) {
    Status status = attach();
    if (status == Status::ok) status = inRounds([&] { return link_->mutex.request(kRound); });
    if (status != Status::ok) return status;

    link_->event = event;
    // Reset before the post, or an old post could end the wait before the owner has read the
    // event. The mutex is held across the wait because the link has room for one event.
    status = reset(link_->eventTaken);
    if (status == Status::ok) status = post(link_->eventPosted);
    if (status == Status::ok) status = await(link_->eventTaken);
    link_->mutex.unlock();
    return status;
  }

  // The owner's word for the length counts only as far as its block, the caller's maximum and the buffer reach.
  Status takeReply() {
    const Far<> address = link_->reply;
    const auto block = os::SharedBlock::get(address);
    if (!block) return block.status();
    const ConstBytes reply = slice(address.reach(), 0, link_->replyLength);

    io_.setAid(reply.empty() ? Aid::absent : static_cast<Aid>(reply[0]));
    // A reply too short to hold an address gives 0, which is no position, as those count from 1.
    io_.cursor =
        static_cast<std::uint16_t>(reply.size() < kReplyHeaderSize ? 0 : stream::decodeAddress(reply[1], reply[2]));
    const Bytes room = slice(io_.buffer.reach(), 0, io_.maxLength);
    // The length leaves out the header: of a 10-byte reply 7 are data, and a maximum of 5 lets 5
    // through.
    io_.length = static_cast<std::uint16_t>(copyBytes(room, slice(reply, kReplyHeaderSize)));
    return Status::ok;
  }

  static Status reset(os::EventHandle event) { return okIf(event.reset(), Status::alreadyReset); }
  static Status post(os::EventHandle event) { return okIf(event.post(), Status::alreadyPosted); }
  static Status okIf(Status status, Status harmless) { return status == harmless ? Status::ok : status; }

  Status await(os::EventHandle event) const {
    return inRounds([event] { return event.wait(kRound); });
  }

  // Only a timeout starts another round; any other status goes straight back. An answer after 12
  // seconds comes in the third round, and a wait that is given up returns the timeout.
  Status inRounds(const auto& round) const {
    Status status = round();
    while (status == Status::timeout && !ownerGaveUp() && !stopsAtOnce(request_.taskArea)) status = round();
    return status;
  }

  [[nodiscard]] bool ownerGaveUp() const { return link_->giveUpWord() != 0; }

  TermReq& request_;
  TerminalIo& io_;
  os::SharedBlock linkBlock_;
  TermLink* link_ = nullptr;
};

Status write(TermReq& request, const Tracer& trace) {
  if (request.eibTrnId == kSignOff) return Status::ok;
  trace.point(trace_class::kEntry, "35E04", request.io.buffer.raw(), request.io.length);
  const Status status = Exchange(request).write();
  trace.point(trace_class::kExit, "35E05", status);
  return status;
}

Status read(TermReq& request, const Tracer& trace) {
  trace.point(trace_class::kEntry, "35E06", static_cast<Byte>(request.io.command));
  const Status status = Exchange(request).read();
  trace.point(trace_class::kExit, "35E07", status);
  return status;
}

Status run(TermReq& request, const Tracer& trace) {
  using enum TerminalCommand;
  switch (request.io.command) {
    case write:
    case eraseWrite:
    case eraseWriteAlternate: return termclnt::write(request, trace);
    case readBuffer:
    case readModified:
    case readModifiedAll: return read(request, trace);
    case eraseAllUnprotected: return Exchange(request).eraseAllUnprotected();
    // An unknown command counts as done, so it is not replaced by `failed`.
    default: trace.point(trace_class::kEvent, "35E02", static_cast<Byte>(request.io.command)); return Status::ok;
  }
}

}  // namespace

extern "C" std::uint32_t _TERMCLNT(TermReq* request) {
  const Tracer trace = Tracer(request->taskArea.get()).stamped();
  TerminalIo& io = request->io;
  trace.point(trace_class::kModuleEntry, "35E01", static_cast<Byte>(io.command), static_cast<Byte>(io.control));
  const Status status = run(*request, trace);
  // Only now, because run() still chooses by the command.
  if (status != Status::ok) io.command = TerminalCommand::failed;
  trace.point(trace_class::kModuleExit, "35E03", status);
  return codeOf(status);
}

}  // namespace kova::termclnt
