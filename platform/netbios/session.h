// The connection under one session. Sending never waits, so that a peer that does not read holds up nobody
// else. One thread receives; any thread sends or hangs up.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/netbios/wire.h"

namespace kova::netbios {

class Session : public std::enable_shared_from_this<Session> {
 public:
  explicit Session(net::Channel channel) : channel_(std::move(channel)) { channel_.readAhead(); }

  // False when the connection has failed, or the peer has left too much unread.
  bool send(Message kind, ConstBytes data);

  // Nothing once the session is over.
  std::optional<std::vector<Byte>> receive();

  // What has been sent still leaves.
  void hangUp();

 private:
  void drain();

  net::Channel channel_;
  std::mutex mutex_;
  bool draining_ = false;
  bool hungUp_ = false;
};

// Runs `body` on a thread that nobody waits for; false when there is none to be had.
bool runDetached(std::function<void()> body);

}  // namespace kova::netbios
