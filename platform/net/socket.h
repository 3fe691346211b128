// TCP for the network stand-ins: listening, connecting, and frames that keep message boundaries.
// One thread may send on a channel while another receives; any thread may shut it down.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/bytes.h"

namespace kova::net {

class Socket {
 public:
  Socket() = default;
  explicit Socket(int descriptor) : descriptor_(descriptor) {}
  Socket(Socket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Socket& operator=(Socket&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  ~Socket();

  explicit operator bool() const { return descriptor_ >= 0; }
  [[nodiscard]] int descriptor() const { return descriptor_; }

  // Ends every wait on it, now and later.
  void shutDown() const;

  // Also returns when the connection has failed.
  void waitUntilWritable() const;

 private:
  int descriptor_ = -1;
};

// An address is "host:port", or a port alone, which lies on loopback. These give no socket when they fail.
Socket listenOn(std::string_view address);
Socket connectTo(std::string_view address);
Socket acceptFrom(const Socket& listener);

std::uint16_t portOf(const Socket& listener);

struct Frame {
  Byte kind = 0;
  std::vector<Byte> data;
};

inline constexpr std::size_t kLongestFrame = 0xFFFF;

class Channel {
 public:
  Channel() = default;
  explicit Channel(Socket socket) : socket_(std::move(socket)) {}

  [[nodiscard]] const Socket& socket() const { return socket_; }
  [[nodiscard]] Socket release() && { return std::move(socket_); }

  // A queued frame leaves with the next that is sent.
  void queue(Byte kind, ConstBytes data = {});
  bool send(Byte kind, ConstBytes data = {});
  bool flush();

  // Sends what can leave without a wait, and keeps the rest. False when the connection has failed.
  bool flushAtOnce();
  [[nodiscard]] std::size_t unsent() const { return outgoing_.size(); }

  // Nothing when the peer has gone, or stays silent for `limit` of real time. Reads no further than the frame,
  // so the socket can be passed on afterwards.
  std::optional<Frame> receive(std::optional<std::chrono::milliseconds> limit = std::nullopt);

  // From now on a short frame takes one read, and the socket must not be passed on.
  void readAhead();

 private:
  bool read(Bytes bytes, std::optional<std::chrono::milliseconds> limit);

  Socket socket_;
  std::vector<Byte> incoming_;
  ConstBytes unread_;  // within incoming_
  std::vector<Byte> outgoing_;
};

}  // namespace kova::net
