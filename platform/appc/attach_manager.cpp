#include "platform/appc/attach_manager.h"

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <system_error>

#include "platform/base/text.h"
#include "platform/files/paths.h"

namespace kova::appc {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kTimeToAttach = 5s;
constexpr std::size_t kMostWaiting = 64;
constexpr std::size_t kMostBeingHeard = 64;

// Longer than the attacher's own patience.
constexpr os::Milliseconds kLongestWait = 150s;
constexpr int kMillisecondsBetweenSweeps = 10'000;

bool startAttacher(std::string transaction) {
  std::string program = os::installRoot() + "/bin/attacher";
  const std::array<char*, 3> arguments{program.data(), transaction.data(), nullptr};
  posix_spawnattr_t attributes;
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  const bool started = posix_spawn(&child, program.c_str(), nullptr, &attributes, arguments.data(), environ) == 0;
  posix_spawnattr_destroy(&attributes);
  if (started) std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return started;
}

void reject(net::Channel& channel, Secondary why) {
  channel.send(kindOf(Message::rejection), bytesOf(Be<Secondary>(why)));
}

}  // namespace

AttachManager::AttachManager(Configuration configuration, Verifier verifier)
    : configuration_(std::move(configuration)),
      verifier_(std::move(verifier)),
      listener_(net::listenOn(configuration_.listenAddress)),
      door_(openDoor()) {
  if (!listener_ || !door_) {
    throw std::runtime_error("cannot listen for APPC conversations on \"" + configuration_.listenAddress +
                             "\". Give appc.listen in kova.toml a free address.");
  }
  admitting_ = std::jthread([this] { admitPartners(); });
  serving_ = std::jthread([this] { serveClaims(); });
}

// A caller still being heard has at most `kTimeToAttach` left.
AttachManager::~AttachManager() {
  listener_.shutDown();
  door_.shutDown();
  admitting_.join();
  std::unique_lock lock(mutex_);
  heard_.wait(lock, [this] { return callersBeingHeard_ == 0; });
}

void AttachManager::admitPartners() {
  for (pollfd knocking{listener_.descriptor(), POLLIN};; dropStale()) {
    if (::poll(&knocking, 1, kMillisecondsBetweenSweeps) <= 0) continue;
    net::Socket socket = net::acceptFrom(listener_);
    if (!socket && (knocking.revents & POLLHUP) != 0) return;
    if (socket) hear(std::move(socket));
  }
}

// Beyond the limit, or without a thread to spare, a caller is hung up on at once.
void AttachManager::hear(net::Socket socket) {
  const std::scoped_lock lock(mutex_);
  if (callersBeingHeard_ == kMostBeingHeard) return;
  try {
    std::thread([this, channel = net::Channel(std::move(socket))]() mutable {
      admit(std::move(channel));
      const std::scoped_lock done(mutex_);
      --callersBeingHeard_;
      heard_.notify_all();
    }).detach();
    ++callersBeingHeard_;  // before the thread can count itself out, since that waits for the lock
  } catch (const std::system_error&) {
    // The caller's socket has gone with the thread's function, which hangs up.
  }
}

void AttachManager::admit(net::Channel channel) {
  const std::optional<net::Frame> frame = channel.receive(kTimeToAttach);
  const Attach* const sent =
      frame && Message{frame->kind} == Message::attach ? recordIn<Attach>(ConstBytes(frame->data)) : nullptr;
  if (sent == nullptr) return;

  Attach attach = *sent;
  const std::string transaction(trimmedRight(nameFromEbcdic(attach.tpName.view())));
  if (attach.toLu != configuration_.lu || std::ranges::count(configuration_.transactions, transaction) == 0) {
    return reject(channel, Secondary::tpNotRecognised);
  }
  if (const std::scoped_lock one(verifying_); !verifier_(attach)) return reject(channel, Secondary::securityNotValid);
  attach.password = {};

  const std::scoped_lock lock(mutex_);
  if (waiting_.size() == kMostWaiting || !startAttacher(transaction)) return reject(channel, Secondary::retryPossible);
  waiting_.push_back({{attach, std::move(channel).release()}, os::uptime()});
}

void AttachManager::serveClaims() {
  while (const net::Socket caller = net::acceptFrom(door_)) {
    const std::optional<TpName> name = takeClaim(caller);
    const std::scoped_lock lock(mutex_);
    const auto oldest =
        std::ranges::find_if(waiting_, [&](const Waiting& one) { return one.incoming.attach.tpName == name; });
    if (oldest == waiting_.end()) continue;
    passConversation(caller, oldest->incoming);
    waiting_.erase(oldest);
  }
}

void AttachManager::dropStale() {
  const std::scoped_lock lock(mutex_);
  std::erase_if(waiting_, [](const Waiting& one) { return os::uptime() - one.since > kLongestWait; });
}

}  // namespace kova::appc
