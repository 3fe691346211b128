// Listens for the conversations that partners allocate, starts the attacher for each, and keeps the
// conversation until a process of this machine accepts it. It works on two threads of its own, and hears each
// caller on a thread of that caller's, so that one that keeps silent holds up nobody else.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/appc/wire.h"
#include "platform/process/clock.h"

namespace kova::appc {

class AttachManager {
 public:
  // Whether the user id and password that came with a conversation let it in. Called for one caller at a time.
  using Verifier = std::function<bool(const Attach&)>;

  // Throws std::runtime_error when it cannot listen.
  AttachManager(Configuration configuration, Verifier verifier);
  ~AttachManager();

  [[nodiscard]] std::uint16_t port() const { return net::portOf(listener_); }

 private:
  struct Waiting {
    Incoming incoming;
    os::Milliseconds since;
  };

  void admitPartners();
  void hear(net::Socket socket);
  void admit(net::Channel channel);
  void serveClaims();
  void dropStale();

  Configuration configuration_;
  Verifier verifier_;
  net::Socket listener_;
  net::Socket door_;
  std::mutex verifying_;
  std::mutex mutex_;
  std::deque<Waiting> waiting_;
  std::size_t callersBeingHeard_ = 0;
  std::condition_variable heard_;
  std::jthread admitting_;
  std::jthread serving_;
};

}  // namespace kova::appc
