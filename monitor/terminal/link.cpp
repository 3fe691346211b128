#include "monitor/terminal/link.h"

#include "common/task_area.h"

namespace kova::monitor {
namespace {

constexpr os::Milliseconds kRound{2000};

// In `giveUp`, for as long as it takes to get the terminal client out of a read.
constexpr std::uint16_t kInterrupted = 1;

// The terminal client drops the writes of this transaction.
constexpr Name<4> kSignOff = "CESF";

// Never writes over the word of an owner who leaves in the same moment.
bool replaceGiveUp(TermLink& link, std::uint16_t expected, std::uint16_t next) {
  return link.giveUpWord().compare_exchange_strong(expected, next);
}

}  // namespace

Link::Link(os::SharedBlock block, os::ProcessId owner, bool isPseudoTerminal, Client& client)
    : block_(std::move(block)),
      shared_(*block_.as<TermLink>()),
      owner_(owner),
      isPseudoTerminal_(isPseudoTerminal),
      client_(client),
      readBuffer_(kMaxStreamSize - stream::kReplyHeaderSize),
      readBufferLoan_(ConstBytes(readBuffer_)) {}

bool Link::ownerIsGone() const {
  return shared_.giveUpWord() == TermLink::kOwnerGone || !os::isAlive(owner_) || !shared_.eventPosted.postCount();
}

void Link::serve(const WJXEIBLK& task) {
  request_.terminal = task.terminal;
  request_.taskArea = task.taskArea;
  request_.eibTrmId = task.eibTrmId;
  request_.eibTaskN = task.eibTaskN;
  // A program that deletes its pseudo-terminal wants no farewell, but a person who signs off does.
  request_.eibTrnId = task.eibTrnId == kSignOff && !isPseudoTerminal_ ? Name<4>::blank() : task.eibTrnId;
}

bool Link::write(const Write& write) {
  const Loan orders(asBytes(write.orders));
  request_.io = {.buffer = orders.address(),
                 .length = static_cast<std::uint16_t>(write.orders.size()),
                 .command = write.command,
                 .control = write.control};
  return client_(&request_) == 0;
}

std::optional<Input> Link::read(TerminalCommand command, const std::stop_token& cancellation) {
  if (cancellation.stop_requested()) return std::nullopt;
  TerminalIo& io = request_.io;
  io = {.buffer = readBufferLoan_.address(),
        .command = command,
        .maxLength = static_cast<std::uint16_t>(readBuffer_.size())};

  std::uint32_t result = 0;
  {
    const std::stop_callback interrupt(cancellation, [this] {
      replaceGiveUp(shared_, 0, kInterrupted);
      shared_.replyReady.post();
    });
    result = client_(&request_);
  }
  if (replaceGiveUp(shared_, kInterrupted, 0)) {
    shared_.replyTaken.post();  // for an owner who replied in that very moment
  }
  if (result != 0) return std::nullopt;

  // The terminal client counts the cursor from 1, and gives 0 when the reply has none.
  const auto cursor = static_cast<std::uint16_t>(io.cursor == 0 ? 0 : io.cursor - 1);
  return Input{io.aid(), cursor, std::string(asText(ConstBytes(readBuffer_).first(io.length)))};
}

bool Link::announce(TermEventKind kind) { return post({.kind = kind}, true) == Status::ok; }

void Link::announceEnd(EndReason reason) {
  post({.kind = TermEventKind::terminalEnded, .value = static_cast<std::uint16_t>(reason)}, false);
}

Status Link::post(const TermEvent& event, bool patient) {
  if (ownerIsGone()) return Status::invalidProcess;
  const os::MutexLock lock(shared_.mutex, kRound);
  if (!lock) return lock.status();
  shared_.event = event;
  shared_.eventTaken.reset();
  shared_.eventPosted.post();

  Status status = Status::ok;
  do {
    status = shared_.eventTaken.wait(kRound, owner_);
  } while (status == Status::timeout && patient && !ownerIsGone() && !stopsAtOnce(request_.taskArea));
  return status;
}

}  // namespace kova::monitor
