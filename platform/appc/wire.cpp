/*
 * Loads the APPC settings, translates names between ASCII and EBCDIC, and moves conversations
 * between processes over a local socket. One side calls openDoor, then takeClaim and
 * passConversation on a connection it has accepted; claimConversation is the other end of that
 * exchange. A connection carries one TpName one way and one Attach back, with the conversation's
 * descriptor beside it. Both ends derive the address from the machine path, and each checks that
 * its peer runs as the same user.
 */
#include "platform/appc/wire.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/base/text.h"
#include "platform/files/settings.h"
#include "platform/process/process.h"

namespace kova::appc {
namespace {

constexpr std::string_view kAscii = " .$#@0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Pairs with kAscii by position, so a character added to one string needs its partner at the same
// place in the other.
constexpr std::string_view kEbcdic =
    "\x40\x4B\x5B\x7B\x7C\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9"
    "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9"
    "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x91\x92\x93\x94\x95\x96\x97\x98\x99\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9";

std::string translated(std::string_view name, std::string_view from, std::string_view to) {
  std::string result;
  // A character that `from` lacks becomes a zero byte, so the result is as long as the name.
  for (const char c : name) result += from.find(c) == from.npos ? '\0' : to[from.find(c)];
  return result;
}

// An abstract address, which goes with its listener however that ends.
sockaddr_un doorAddress() {
  // The first byte of sun_path stays zero, which makes the address abstract. The zeros behind the
  // name count too, because bind and connect both pass the full size; a shorter length on one side
  // would name another address.
  sockaddr_un address{.sun_family = AF_UNIX};
  const std::string name = "kova-appc-" + hexDigits(std::hash<std::string>()(os::machinePath()), 16);
  name.copy(&address.sun_path[1], name.size());
  return address;
}

net::Socket localSocket() { return net::Socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0)); }

bool isOwnUser(const net::Socket& socket) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(socket.descriptor(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

// A message of an Attach and one descriptor.
struct Parcel {
  explicit Parcel(Attach& attach) : data{&attach, sizeof attach} {}

  iovec data;
  alignas(cmsghdr) std::array<Byte, CMSG_SPACE(sizeof(int))> control{};
  // Points into this same Parcel, and `data` points at the caller's Attach: a Parcel must not be
  // copied or moved, and the Attach must outlive it.
  msghdr message{.msg_iov = &data, .msg_iovlen = 1, .msg_control = control.data(), .msg_controllen = control.size()};
};

}  // namespace

Configuration Configuration::load() {
  const os::Settings settings = os::Settings::load();
  Configuration configuration{Name<8>(upperCased(settings.text("appc.lu").value_or(""))),
                              settings.text("appc.listen").value_or("")};
  for (const std::string& index : settings.namesIn("appc.transactions")) {
    configuration.transactions.push_back(settings.text("appc.transactions." + index).value_or(""));
  }
  if (configuration.transactions.empty()) configuration.transactions = {"CPMI", "CVMI"};
  for (const std::string& lu : settings.namesIn("appc.partners")) {
    configuration.partners[Name<8>(upperCased(lu))] = settings.text("appc.partners." + lu).value_or("");
  }
  return configuration;
}

std::string nameToEbcdic(std::string_view name) { return translated(name, kAscii, kEbcdic); }

std::string nameFromEbcdic(std::string_view name) { return translated(name, kEbcdic, kAscii); }

net::Socket openDoor() {
  net::Socket door = localSocket();
  const sockaddr_un address = doorAddress();
  // The bind fails while another process has the address, so a machine has one door at a time and
  // the loser gets an empty socket.
  const bool open = ::bind(door.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(door.descriptor(), SOMAXCONN) == 0;
  return open ? std::move(door) : net::Socket();
}

std::optional<TpName> takeClaim(const net::Socket& caller) {
  // Bounds the wait for a caller that connects and then says nothing; the recv below then fails
  // and the claim is dropped.
  constexpr timeval kPatience{.tv_sec = 5};
  ::setsockopt(caller.descriptor(), SOL_SOCKET, SO_RCVTIMEO, &kPatience, sizeof kPatience);
  TpName name{};
  if (!isOwnUser(caller) || ::recv(caller.descriptor(), &name, sizeof name, 0) != sizeof name) return std::nullopt;
  return name;
}

void passConversation(const net::Socket& caller, const Incoming& incoming) {
  Attach attach = incoming.attach;
  Parcel parcel(attach);
  cmsghdr& rights = *CMSG_FIRSTHDR(&parcel.message);
  // CMSG_LEN leaves out the padding at the end that CMSG_SPACE counts for the buffer: 20 against
  // 24 bytes on a 64-bit machine.
  rights.cmsg_len = CMSG_LEN(sizeof(int));
  rights.cmsg_level = SOL_SOCKET;
  rights.cmsg_type = SCM_RIGHTS;
  const int descriptor = incoming.socket.descriptor();
  std::memcpy(CMSG_DATA(&rights), &descriptor, sizeof descriptor);
  ::sendmsg(caller.descriptor(), &parcel.message, MSG_NOSIGNAL);
}

std::optional<Incoming> claimConversation(const TpName& tpName) {
  const net::Socket door = localSocket();
  const sockaddr_un address = doorAddress();
  Attach attach{};
  Parcel parcel(attach);
  const bool answered =
      ::connect(door.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      isOwnUser(door) && ::send(door.descriptor(), &tpName, sizeof tpName, MSG_NOSIGNAL) > 0 &&
      ::recvmsg(door.descriptor(), &parcel.message, MSG_CMSG_CLOEXEC) == sizeof attach;
  // recvmsg has set the control length to what really arrived, so an answer without a descriptor
  // gives null here.
  const cmsghdr* const rights = answered ? CMSG_FIRSTHDR(&parcel.message) : nullptr;
  if (rights == nullptr) return std::nullopt;
  int descriptor = -1;
  std::memcpy(&descriptor, CMSG_DATA(rights), sizeof descriptor);
  return Incoming{attach, net::Socket(descriptor)};
}

}  // namespace kova::appc
