#include "platform/netbios/adapter.h"

#include "platform/process/process.h"

namespace kova::netbios {
namespace {

using namespace std::chrono_literals;

// Real time: how long a call waits for a LISTEN, and either end for the other's first word.
constexpr auto kListenPatience = 2s;
constexpr auto kGreetingPatience = 10s;
constexpr unsigned kMostUnansweredCalls = 256;

// 0 and 1 are not given to added names.
constexpr std::size_t kFirstNameNumber = 2;

void complete(Ncb& ncb, Code code) {
  ncb.returnCode = ncb.finalCode = code;
  if (PostRoutine* const post = ncb.post.get()) post(&ncb);
}

// A locally administered address that stays the same for this machine and adapter.
Code giveStatus(Ncb& ncb) {
  const auto answer = ncb.buffer.resolve(ncb.length);
  if (!answer) return Code::badBuffer;
  NodeAddress address{0x02, ncb.adapter};
  const Be32 machine = static_cast<std::uint32_t>(std::hash<std::string>()(os::machinePath()));
  copyBytes(Bytes(address).last(sizeof machine), bytesOf(machine));
  copyPadded(*answer, address, 0);
  return answer->size() < address.size() ? Code::incomplete : Code::ok;
}

Code greet(net::Channel& channel, const Call& call) {
  if (!channel.socket() || !channel.send(kindOf(Message::call), bytesOf(call))) return Code::nameNotFound;
  const std::optional<net::Frame> answer = channel.receive(kGreetingPatience);
  if (!answer || answer->kind != kindOf(Message::answer) || answer->data.size() != 1) return Code::nameNotFound;
  const Code code{answer->data.front()};
  return code == Code::ok || code == Code::callRejected ? code : Code::nameNotFound;
}

}  // namespace

bool Adapter::open() {
  if (configuration_.listenAddress.empty()) return true;
  listener_ = net::listenOn(configuration_.listenAddress);
  return listener_ && runDetached([self = shared_from_this()] { self->takeCalls(); });
}

void Adapter::close() {
  const Lock lock(mutex_);
  const std::unique_lock noPosts(posting_);
  closed_ = true;
  listener_.shutDown();
  for (const auto& [lsn, session] : std::exchange(sessions_, {})) session->hangUp();
  calls_.clear();
  changed_.notify_all();
}

Code Adapter::run(Ncb& ncb) {
  const Lock lock(mutex_);
  switch (ncb.command) {
    case Command::adapterStatus: return giveStatus(ncb);
    case Command::addName: return addName(ncb);
    case Command::cancel: return cancel(ncb);
    case Command::hangUp: return hangUp(ncb.lsn);
    case Command::call: return call(ncb);
    case Command::listen: return hasName(ncb.name) ? await(ncb, listens_) : Code::badName;
    case Command::receiveAny: return ncb.buffer.resolve(ncb.length) ? await(ncb, receives_) : Code::badBuffer;
    case Command::send:
    case Command::chainSend:
    case Command::sendAndWait: return send(ncb);

    // Nothing receives datagrams, so they only tell whether the adapter works.
    case Command::sendDatagram: return failed_ ? Code::adapterFailed : Code::ok;
    default: return Code::badCommand;
  }
}

bool Adapter::hasHadSession() {
  const Lock lock(mutex_);
  return lastLsn_ != 0;
}

Code Adapter::endUnder(Ncb& ncb, Code refusal) {
  const Lock lock(mutex_);
  if (ncb.command == Command::receiveAny) ncb.lsn = lastLsn_;
  hangUp(ncb.lsn);
  return refusal;
}

Code Adapter::addName(Ncb& ncb) {
  if (hasName(ncb.name)) return Code::duplicateName;
  if (names_.size() >= resources_.names) return Code::nameTableFull;
  ncb.nameNumber = static_cast<Byte>(kFirstNameNumber + names_.size());
  names_.push_back(ncb.name);
  return Code::ok;
}

Code Adapter::cancel(const Ncb& ncb) {
  Ncb* const victim = ncb.buffer.as<Ncb>().get();
  const auto isVictim = [&](const auto& call) { return call.second == victim; };
  if (std::erase(listens_, victim) + std::erase(receives_, victim) + std::erase_if(calls_, isVictim) == 0) {
    return Code::tooLateToCancel;
  }
  victim->returnCode = victim->finalCode = Code::cancelled;
  return Code::ok;
}

Code Adapter::hangUp(Byte lsn) {
  const auto ended = sessions_.extract(lsn);
  if (!ended) return Code::noSuchSession;
  ended.mapped()->hangUp();
  changed_.notify_all();
  return Code::ok;
}

Code Adapter::send(Ncb& ncb) {
  const auto session = sessions_.find(ncb.lsn);
  if (session == sessions_.end()) return Code::noSuchSession;
  const auto first = ncb.buffer.resolve(ncb.length);
  if (!first) return Code::badBuffer;
  std::vector<Byte> message(first->begin(), first->end());
  if (ncb.command == Command::chainSend) {
    const auto& chained = overlaid<SecondBuffer>(ncb.callName);
    const auto second = chained.address.resolve(chained.length);
    if (!second || message.size() + second->size() > net::kLongestFrame) return Code::badBuffer;
    message.insert(message.end(), second->begin(), second->end());
  }

  // As on a LAN, a session that a send fails on is over, and its number free.
  const bool sent = session->second->send(Message::data, message);
  if (!sent) hangUp(ncb.lsn);
  const Code outcome = sent ? Code::ok : Code::sessionFailed;
  if (ncb.command == Command::sendAndWait) return outcome;
  complete(ncb, outcome);
  return Code::ok;
}

Code Adapter::await(Ncb& ncb, std::deque<Ncb*>& outstanding) {
  ncb.finalCode = Code::pending;
  outstanding.push_back(&ncb);
  changed_.notify_all();
  return Code::ok;
}

Code Adapter::call(Ncb& ncb) {
  if (!hasName(ncb.name)) return Code::badName;
  if (!hasRoom()) return Code::sessionTableFull;
  const auto work = [self = shared_from_this(), serial = ++lastCall_, call = Call{ncb.callName, ncb.name}] {
    self->makeCall(serial, call);
  };
  if (!runDetached(work)) return Code::systemResourcesShort;
  ncb.finalCode = Code::pending;
  calls_[lastCall_] = &ncb;
  return Code::ok;
}

void Adapter::makeCall(std::uint64_t serial, const Call& call) {
  const std::string address = configuration_.addressOf(call.called);
  net::Channel channel(address.empty() ? net::Socket() : net::connectTo(address));
  const Code answer = greet(channel, call);

  Lock lock(mutex_);
  const auto outstanding = calls_.extract(serial);
  if (!outstanding) return;
  if (answer != Code::ok) return complete(*outstanding.mapped(), answer);
  serve(lock, *outstanding.mapped(), std::make_shared<Session>(std::move(channel)));
}

void Adapter::takeCalls() {
  while (net::Socket socket = net::acceptFrom(listener_)) {
    const auto channel = std::make_shared<net::Channel>(std::move(socket));
    const Lock lock(mutex_);
    if (unansweredCalls_ == kMostUnansweredCalls) continue;
    if (runDetached([self = shared_from_this(), channel] { self->answerCall(std::move(*channel)); }))
      ++unansweredCalls_;
  }
  const Lock lock(mutex_);
  failed_ = true;
}

void Adapter::answerCall(net::Channel channel) {
  const std::optional<net::Frame> frame = channel.receive(kGreetingPatience);
  const Call* const call =
      frame && frame->kind == kindOf(Message::call) ? recordIn<Call>(ConstBytes(frame->data)) : nullptr;
  const auto session = std::make_shared<Session>(std::move(channel));

  Lock lock(mutex_);
  auto listen = listens_.end();
  const auto canBeTaken = [&] {
    listen = std::ranges::find(listens_, call->called, &Ncb::name);
    return closed_ || (listen != listens_.end() && hasRoom());
  };
  Code answer = Code::nameNotFound;
  if (call != nullptr && hasName(call->called)) {
    answer = changed_.wait_for(lock, kListenPatience, canBeTaken) ? Code::ok : Code::callRejected;
  }
  --unansweredCalls_;
  if (closed_ || !session->send(Message::answer, bytesOf(answer)) || answer != Code::ok) return;

  Ncb& opener = **listen;
  listens_.erase(listen);
  opener.callName = call->caller;
  serve(lock, opener, session);
}

// Numbers go round, so that news of a session that has ended cannot be taken for its successor's.
void Adapter::serve(Lock& lock, Ncb& opener, const std::shared_ptr<Session>& session) {
  do {
    lastLsn_ = static_cast<Byte>(lastLsn_ % kMostResources.sessions + 1);
  } while (sessions_.contains(lastLsn_));
  const Byte lsn = opener.lsn = lastLsn_;
  sessions_[lsn] = session;
  complete(opener, Code::ok);
  lock.unlock();

  for (bool open = true; open;) {
    const std::optional<std::vector<Byte>> message = session->receive();
    open = message.has_value();
    ConstBytes rest = open ? ConstBytes(*message) : ConstBytes();
    do {
      lock.lock();
      Ncb* const receive = nextReceive(lock, lsn, session);
      if (receive == nullptr) return;
      if (!open) hangUp(lsn);

      // Whoever the post routine wakes issues its next command at once, and should not find the lock taken.
      const std::shared_lock posting(posting_);
      lock.unlock();
      receive->length = static_cast<std::uint16_t>(copyBytes(slice(receive->buffer.reach(), 0, receive->length), rest));
      rest = rest.subspan(receive->length);
      complete(*receive, !open ? Code::sessionClosed : rest.empty() ? Code::ok : Code::incomplete);
    } while (!rest.empty());
  }
}

// Null once this side has hung up.
Ncb* Adapter::nextReceive(Lock& lock, Byte lsn, const std::shared_ptr<Session>& session) {
  const auto isOver = [&] { return !sessions_.contains(lsn) || sessions_[lsn] != session; };
  changed_.wait(lock, [&] { return isOver() || !receives_.empty(); });
  if (isOver()) return nullptr;
  Ncb* const receive = receives_.front();
  receives_.pop_front();
  receive->lsn = lsn;
  return receive;
}

}  // namespace kova::netbios
