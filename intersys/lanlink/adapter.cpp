/*
 * Runs the NetBIOS commands of one LAN adapter and passes their completions to a queue. Starting
 * claims resources, adds two names, and keeps receives and listens outstanding. A posted command
 * occupies a block tied to the request that owns it: the tie is made before the command is issued,
 * NbPost queues the owner on completion, and giveBack frees the block for the next request. Short
 * commands such as status, cancel and hang-up run directly, without a block. After a failure the
 * commands are withdrawn, and the adapter is either recovered by the same steps or stopped.
 */
#include "intersys/lanlink/adapter.h"

#include <string>

namespace kova::lanlink {
namespace {

using netbios::Code;
using netbios::Command;
using netbios::Ncb;
using netbios::NetName;
using netbios::overlaid;
using netbios::Resources;

constexpr std::string_view kSystemPrefix = "KOVA_";
constexpr std::string_view kProbePrefix = "KOVW_";

NetName netName(std::string_view prefix, Name<8> system) { return NetName(std::string(prefix).append(system.view())); }

// Codes that speak of the adapter or its names and not of a single session. The range takes in
// everything from systemError to 0xFD.
bool meansAdapterFailure(Code code) {
  constexpr Code kLastFailure{0xFD};
  return code == Code::badNameNumber || code == Code::nameDeleted || code == Code::interfaceBusy ||
         code == Code::resetInProgress || (code >= Code::systemError && code <= kLastFailure);
}

}  // namespace

bool tellsOfEndedSession(Code code) {
  return code == Code::noSuchSession || code == Code::sessionClosed || code == Code::sessionFailed;
}

// Only the request's address travels through the queue, so the request must stay alive and in
// place until the reader has dealt with it.
void enqueue(os::QueueHandle queue, const NbqRequest& request, Priority priority) {
  queue.write({.length = sizeof request.self,
               .data = request.self.as<Byte>(),
               .priority = static_cast<std::uint8_t>(priority)});
}

// Runs on a thread of NetBIOS, without the lock: nobody else touches a block or its owner while it is outstanding.
void NbAdapter::NbPost(Ncb* completed) {
  // The cast relies on the Ncb being the first member of NbPoolNcb.
  const NbPoolNcb& block = *reinterpret_cast<NbPoolNcb*>(completed);
  NbqRequest* const owner = block.owner.get();
  const Code code = completed->finalCode;
  // A cancelled command is not queued, because withdraw() gives its block back itself.
  if (owner == nullptr || code == Code::cancelled) return;
  owner->lsn = completed->lsn;
  if (meansAdapterFailure(code)) {
    // Replaces the code that issue() stored for the next step. Other outcomes keep that code, and
    // the reader finds the final code in the block.
    owner->code = NbqCode::adapterFailed;
    return enqueue(block.queue, *owner, Priority::failure);
  }
  if (completed->command == Command::receiveAny && (code == Code::sessionClosed || code == Code::sessionFailed)) {
    owner->code = NbqCode::sessionEnded;
  }
  enqueue(block.queue, *owner, block.priority);
}

StartResult NbAdapter::start(os::QueueHandle queue) {
  host_.trace().point(trace_class::kInnerEntry, "80M10", number_);
  queue_ = queue;
  const StartResult result = claimResources() ? open() : StartResult::resetFailed;
  if (result == StartResult::done) {
    state_ = State::ready;
  } else {
    // Outstanding receives point into the buffers that stop() releases, so they are cancelled
    // first.
    withdraw();
    stop();
  }
  host_.trace().point(trace_class::kInnerExit, "80M11", number_, result);
  return result;
}

// Makes do with less than it asks for, if that is enough to work with.
bool NbAdapter::claimResources() {
  // The count must fit in a byte: 300 configured sessions become 255.
  sessions_ = static_cast<Byte>(std::min(host_.global().netbiosSessions + 1, 0xFF));
  poolSize_ = kMostPooled;
  const Code code = allocateResources();
  if (code != Code::resourcesShort) return code == Code::ok;
  if (granted_.sessions < 1 || granted_.commands < 2 || granted_.names < 1) return false;

  sessions_ = granted_.sessions;
  // One command fewer than granted goes to the pool, which is why two are the least that will do:
  // a grant of 12 leaves at most 11 blocks.
  poolSize_ = std::min<std::size_t>(granted_.commands - 1, kMostPooled);
  // The short grant is given back before the lower counts are asked for.
  freeResources();
  allocateResources();
  return true;
}

// The order matters: the names may be made from the node address, the listens need the names, and
// the receives need their buffers.
StartResult NbAdapter::open() {
  constexpr std::size_t kLeastPoolForAllReceives = 5;
  if (!readNodeAddress()) return StartResult::noStatus;
  if (!addNames()) return StartResult::nameRefused;
  // Receives take the first blocks of the pool for good, so a pool of fewer than 5 gets half of
  // them to leave blocks for other requests.
  receiveBuffers_.resize(poolSize_ < kLeastPoolForAllReceives ? kMostReceives / 2 : kMostReceives);
  for (os::PrivateBlock& buffer : receiveBuffers_) {
    if (os::PrivateBlock::allocate(kLongestMessage).moveTo(buffer) != Status::ok) return StartResult::noBuffers;
  }
  receive();
  return listen() ? StartResult::done : StartResult::listenFailed;
}

bool NbAdapter::readNodeAddress() {
  constexpr std::uint16_t kStatusSize = 60;
  std::array<Byte, kStatusSize> status{};
  const Loan loan(status);
  Ncb ncb{.command = Command::adapterStatus,
          .buffer = loan.address(),
          .length = kStatusSize,
          .callName = netbios::kAnyName};
  const Code code = run(ncb);
  copyBytes(nodeAddress_, status);
  // An incomplete status will do, since the node address is at its very start.
  return code == Code::ok || code == Code::incomplete;
}

// A system without a name goes by its node address.
NetName NbAdapter::localName(std::string_view prefix) const {
  Name<8> system = host_.global().sysName;
  if (system[0] == ' ') copyPadded(bytesOf(system), nodeAddress_, 'a');
  return netName(prefix, system);
}

// Only the second name's refusal counts.
bool NbAdapter::addNames() {
  names_ = {localName(kSystemPrefix), localName("KOVAA")};
  names_.back().chars.back() = '0';
  Code code = Code::ok;
  for (std::size_t i = 0; i < kNames; ++i) {
    Ncb ncb{.command = Command::addName, .name = names_[i]};
    code = run(ncb);
    // probe() sends its datagrams under these numbers.
    if (code == Code::ok) nameNumbers_[i] = ncb.nameNumber;
  }
  return code == Code::ok;
}

// Cancels what is outstanding and returns the requests that no completion will wake any more:
// those that waited for a block, and cancelled ones with an event semaphore. The owners of
// receives and listens are set up without one and are left out.
std::vector<NbqRequest*> NbAdapter::withdraw() {
  std::vector<NbqRequest*> orphans(waiting_.begin(), waiting_.end());
  // Emptied before the first giveBack(), which would otherwise queue the same requests that are
  // returned here.
  waiting_.clear();
  for (const auto blocks : {std::span<NbPoolNcb>(blocks_.pool), std::span<NbPoolNcb>(blocks_.listens)}) {
    for (NbPoolNcb& block : blocks) {
      // A command that it is too late to cancel has its owner on the queue.
      Ncb cancel{.command = Command::cancel, .buffer = addressOf(block).as<Byte>()};
      if (!block.owner || run(cancel) != Code::ok) continue;
      NbqRequest& owner = *block.owner.get();
      giveBack(owner);
      if (owner.eventSem) orphans.push_back(&owner);
    }
  }
  return orphans;
}

void NbAdapter::recover() {
  if (allocateResources() != Code::ok) {
    // Any step that fails leaves the state as it was; ready is set only when the names, receives
    // and listens are all in place again.
    freeResources();
  } else if (addNames() && receive() && listen()) {
    state_ = State::ready;
  }
  host_.trace().point(trace_class::kModuleEvent, "80M20", number_, state_);
}

void NbAdapter::stop() {
  // The resources go before the buffers, so that no command is left to write into freed memory.
  freeResources();
  receiveBuffers_.clear();
  state_ = State::stopped;
  host_.trace().point(trace_class::kModuleEvent, "80M21", number_);
}

void NbAdapter::probe() {
  constexpr std::uint16_t kProbeSize = 256;
  std::array<Byte, kProbeSize> text{};
  copyBytes(Bytes(text).subspan(1), asBytes("RESERVED FOR FUTURE USE"));
  const Loan loan(text);
  const auto sendFrom = [&](Byte nameNumber) {
    Ncb ncb{.command = Command::sendDatagram,
            .nameNumber = nameNumber,
            .buffer = loan.address(),
            .length = kProbeSize,
            .callName = localName(kProbePrefix)};
    return run(ncb);
  };
  // Only this first datagram can declare the adapter failed; the outcome of the second is ignored.
  if (sendFrom(nameNumbers_.front()) == Code::adapterFailed) fail();
  sendFrom(nameNumbers_.back());
}

bool NbAdapter::listen() {
  bool issued = true;
  for (std::size_t i = 0; i < kNames; ++i) {
    const Ncb command{.command = Command::listen, .callName = netbios::kAnyName, .name = names_[i]};
    // Goes on after a refusal, so the other name still gets its listen.
    issued &= keepOutstanding(blocks_.listens[i], blocks_.listenOwners[i], command) == Code::ok;
  }
  return issued;
}

// Each refusal tells of a session that has ended, so more of them in a row than the adapter has sessions would be
// NetBIOS repeating itself without end.
bool NbAdapter::receive(const SessionEnded& ended) {
  bool issued = true;
  for (std::size_t i = 0; i < receiveBuffers_.size(); ++i) {
    const Ncb command{.command = Command::receiveAny,
                      .nameNumber = netbios::kAnyNameNumber,
                      .buffer = receiveBuffers_[i].address(),
                      .length = kLongestMessage};
    NbPoolNcb& block = blocks_.pool[i];
    Code code = keepOutstanding(block, blocks_.receiveOwners[i], command);
    for (std::size_t retries = 0; tellsOfEndedSession(code) && retries < sessions_; ++retries) {
      // The refused block has already been given back, but giveBack() leaves its ncb in place, so
      // the session number can still be read.
      ended(block.ncb.lsn);
      code = keepOutstanding(block, blocks_.receiveOwners[i], command);
    }
    issued &= code == Code::ok;
  }
  return issued;
}

Code NbAdapter::keepOutstanding(NbPoolNcb& block, NbqRequest& owner, const Ncb& command) {
  // A block with an owner is still outstanding, or its completion has not been dealt with. Calling
  // listen() or receive() again thus reissues only what has been given back.
  if (block.owner) return Code::ok;
  const bool listens = command.command == Command::listen;
  owner = {.self = addressOf(owner), .origin = listens ? NbqOrigin::listen : NbqOrigin::completion, .adapter = number_};
  assign(block, owner);
  if (listens) return issue(owner, NbqCode::sessionArrived, Priority::listen, command);
  return issue(owner, NbqCode::messageReceived, Priority::receive, command);
}

// Ties the two together both ways. A set owner is what marks a block as taken, and the queue is
// copied into it because NbPost is static and has no adapter to ask.
void NbAdapter::assign(NbPoolNcb& block, NbqRequest& owner) {
  block = {.owner = owner.self, .queue = queue_};
  owner.ncb = addressOf(block).as<Ncb>();
}

bool NbAdapter::takeNcb(NbqRequest& request) {
  // The blocks behind those of the receives: with a pool of 11 and 4 receive buffers, blocks 4 to
  // 10.
  const auto spare = slice(std::span(blocks_.pool).first(poolSize_), receiveBuffers_.size());
  const auto found = std::ranges::find_if(spare, [](const NbPoolNcb& block) { return !block.owner; });
  if (found == spare.end()) {
    // The caller must leave the request alone until it comes back through the queue, and then ask
    // for a block again.
    waiting_.push_back(&request);
    return false;
  }
  assign(*found, request);
  return true;
}

// Every waiting request tries again, since one that was woken alone might no longer need a block.
Ncb NbAdapter::giveBack(NbqRequest& request) {
  // Clearing the request's pointer makes a second call harmless: it finds no block and reports
  // cancelled.
  NbPoolNcb* const block = std::exchange(request.ncb, nullptr).as<NbPoolNcb>().get();
  if (block == nullptr) return {.finalCode = Code::cancelled};
  // Freed before the waiting requests are woken, so that they find it.
  block->owner = nullptr;
  for (; !waiting_.empty(); waiting_.pop_front()) enqueue(queue_, *waiting_.front(), Priority::step);
  return block->ncb;
}

bool NbAdapter::call(NbqRequest& request, Name<8> partner) {
  return issue(request, NbqCode::callDone, Priority::receive,
               {.command = Command::call, .callName = netName(kSystemPrefix, partner), .name = names_.front()}) ==
         Code::ok;
}

Code NbAdapter::send(NbqRequest& request, NbqCode next, Far<> first, std::size_t firstLength, std::size_t dataLength) {
  Ncb ncb{.command = dataLength == 0 ? Command::send : Command::chainSend,
          .lsn = request.lsn,
          .buffer = first,
          .length = static_cast<std::uint16_t>(firstLength)};
  // A chained send has no partner name, and NetBIOS takes the second buffer's length and address
  // from that field instead.
  overlaid<netbios::SecondBuffer>(ncb.callName) = {static_cast<std::uint16_t>(dataLength), request.data};

  // The partner could not receive more, and would end the session under every other conversation.
  if (firstLength + dataLength <= kLongestMessage) return issue(request, next, Priority::step, ncb);
  // Gives the block back as issue() does on a refusal, so the caller has none to return after any
  // failure.
  giveBack(request);
  return Code::badBuffer;
}

// The request must already hold a block, from takeNcb() or keepOutstanding(). If the command is
// refused, the block is given back here and nothing reaches the queue.
Code NbAdapter::issue(NbqRequest& owner, NbqCode next, Priority priority, Ncb command) {
  NbPoolNcb& block = *owner.ncb.as<NbPoolNcb>().get();
  command.post = postLoan_.entry<netbios::PostRoutine>();
  block.ncb = command;
  block.priority = priority;
  // Everything that NbPost reads is set before the command runs, since it may complete on another
  // thread before run() returns.
  owner.code = next;
  const Code code = run(block.ncb);
  if (code != Code::ok) giveBack(owner);
  return code;
}

// Runs without a pool block or post routine, so the message need only stay on loan until the call
// returns.
Code NbAdapter::sendAndWait(Byte lsn, ConstBytes message) const {
  const Loan loan(message);
  Ncb ncb{.command = Command::sendAndWait,
          .lsn = lsn,
          .buffer = loan.address(),
          .length = static_cast<std::uint16_t>(message.size())};
  return run(ncb);
}

void NbAdapter::hangUp(Byte lsn) const {
  Ncb ncb{.command = Command::hangUp, .lsn = lsn};
  run(ncb);
}

// What a RESET grants, even short of the request, is what the next freeing one gives back; a refusal leaves the
// last grant in place.
Code NbAdapter::allocateResources() {
  Resources counts = wanted();
  const Code code = reset(counts);
  if (code == Code::ok || code == Code::resourcesShort) granted_ = counts;
  return code;
}

void NbAdapter::freeResources() {
  // A copy, because reset() overwrites the counts it is given.
  Resources counts = granted_;
  reset(counts, netbios::kFreeResources);
}

Code NbAdapter::reset(Resources& counts, Byte lsn) const {
  Ncb ncb{.command = Command::reset, .lsn = lsn};
  // The request goes into both name fields; what was granted is read back from `name`.
  overlaid<Resources>(ncb.callName) = overlaid<Resources>(ncb.name) = counts;
  const Code code = run(ncb);
  counts = overlaid<Resources>(ncb.name);
  return code;
}

Code NbAdapter::run(Ncb& ncb) const {
  // Kept for the trace after the call: by then a posted command may have completed and its block
  // may hold another one.
  const Command command = ncb.command;
  ncb.adapter = number_;
  host_.trace().point(trace_class::kInnerEntry, "80M30", command, ncb.lsn);
  const Code code = netbios::NETBIOS(&ncb);
  if (code != Code::ok) host_.trace().point(trace_class::kModuleError, "80M31", command, code);
  return code;
}

}  // namespace kova::lanlink
