#include "platform/net/socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/base/fields.h"

namespace kova::net {
namespace {

using Limit = std::optional<std::chrono::milliseconds>;

struct FrameHeader {
  Byte kind;
  Be16 length;
};

void setOption(const Socket& socket, int level, int option, int value) {
  ::setsockopt(socket.descriptor(), level, option, &value, sizeof value);
}

// Frames leave at once, and a peer whose machine has vanished is noticed within a minute.
Socket tuned(Socket socket) {
  constexpr int kIdleSeconds = 20;
  constexpr int kSecondsBetweenProbes = 10;
  constexpr int kSilenceMilliseconds = 50'000;
  setOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
  setOption(socket, SOL_SOCKET, SO_KEEPALIVE, 1);
  setOption(socket, IPPROTO_TCP, TCP_KEEPIDLE, kIdleSeconds);
  setOption(socket, IPPROTO_TCP, TCP_KEEPINTVL, kSecondsBetweenProbes);
  setOption(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, kSilenceMilliseconds);
  return socket;
}

// A socket for the first of the address's meanings with which `use` succeeds.
template <class Use>
Socket firstThatWorks(std::string_view address, Use use) {
  const std::size_t colon = address.rfind(':');
  const std::string host(colon == address.npos || colon == 0 ? "127.0.0.1" : address.substr(0, colon));
  const std::string port(address.substr(colon + 1));
  const addrinfo wanted{.ai_flags = AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &wanted, &found) != 0) return {};
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, ::freeaddrinfo);
  for (const addrinfo* place = found; place != nullptr; place = place->ai_next) {
    Socket socket = tuned(Socket(::socket(place->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0)));
    if (socket && use(socket, *place)) return socket;
  }
  return {};
}

// What has come, as soon as there is anything; nothing at the end, or after the limit.
Bytes readSome(const Socket& socket, Bytes room, Limit limit) {
  for (;;) {
    pollfd waiting{socket.descriptor(), POLLIN};
    if (limit && ::poll(&waiting, 1, static_cast<int>(limit->count())) == 0) return {};
    const ssize_t count = ::recv(socket.descriptor(), room.data(), room.size(), 0);
    if (count >= 0) return room.first(static_cast<std::size_t>(count));
    if (errno != EINTR) return {};
  }
}

}  // namespace

Socket::~Socket() {
  if (*this) ::close(descriptor_);
}

void Socket::shutDown() const { ::shutdown(descriptor_, SHUT_RDWR); }

void Socket::waitUntilWritable() const {
  pollfd waiting{descriptor_, POLLOUT};
  ::poll(&waiting, 1, -1);
}

Socket listenOn(std::string_view address) {
  return firstThatWorks(address, [](const Socket& socket, const addrinfo& place) {
    setOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    return ::bind(socket.descriptor(), place.ai_addr, place.ai_addrlen) == 0 &&
           ::listen(socket.descriptor(), SOMAXCONN) == 0;
  });
}

Socket connectTo(std::string_view address) {
  return firstThatWorks(address, [](const Socket& socket, const addrinfo& place) {
    return ::connect(socket.descriptor(), place.ai_addr, place.ai_addrlen) == 0;
  });
}

Socket acceptFrom(const Socket& listener) {
  for (;;) {
    Socket socket(::accept4(listener.descriptor(), nullptr, nullptr, SOCK_CLOEXEC));
    if (socket) return tuned(std::move(socket));
    if (errno != EINTR && errno != ECONNABORTED) return {};
  }
}

std::uint16_t portOf(const Socket& listener) {
  // The port lies in the same place for both versions of IP.
  sockaddr_in6 place{};
  socklen_t length = sizeof place;
  ::getsockname(listener.descriptor(), reinterpret_cast<sockaddr*>(&place), &length);
  return ntohs(place.sin6_port);
}

void Channel::queue(Byte kind, ConstBytes data) {
  data = slice(data, 0, kLongestFrame);
  const FrameHeader header{kind, static_cast<std::uint16_t>(data.size())};
  for (const ConstBytes part : {bytesOf(header), data}) outgoing_.insert(outgoing_.end(), part.begin(), part.end());
}

bool Channel::send(Byte kind, ConstBytes data) {
  queue(kind, data);
  return flush();
}

bool Channel::flush() {
  ConstBytes rest = outgoing_;
  while (!rest.empty()) {
    const ssize_t count = ::send(socket_.descriptor(), rest.data(), rest.size(), MSG_NOSIGNAL);
    if (count < 0 && errno != EINTR) break;
    if (count > 0) rest = rest.subspan(static_cast<std::size_t>(count));
  }
  outgoing_.clear();
  return rest.empty();
}

bool Channel::flushAtOnce() {
  const ssize_t count = ::send(socket_.descriptor(), outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (count < 0) return errno == EAGAIN || errno == EINTR;
  outgoing_.erase(outgoing_.begin(), outgoing_.begin() + count);
  return true;
}

void Channel::readAhead() {
  constexpr std::size_t kAhead = 4096;
  incoming_.resize(kAhead);
}

bool Channel::read(Bytes bytes, Limit limit) {
  while (!bytes.empty()) {
    if (unread_.empty()) unread_ = readSome(socket_, bytes.size() < incoming_.size() ? Bytes(incoming_) : bytes, limit);
    if (unread_.empty()) return false;
    const std::size_t count = copyBytes(bytes, unread_);
    bytes = bytes.subspan(count);
    unread_ = unread_.subspan(count);
  }
  return true;
}

std::optional<Frame> Channel::receive(Limit limit) {
  FrameHeader header{};
  if (!read(bytesOf(header), limit)) return std::nullopt;
  Frame frame{header.kind, std::vector<Byte>(header.length)};
  if (!read(frame.data, limit)) return std::nullopt;
  return frame;
}

}  // namespace kova::net
