// What the two ends of an APPC conversation say over its TCP connection, how the stand-in is configured, and
// how the attach manager passes a conversation to the process that accepts it. Any thread.
//
//   [appc]
//   lu = "LUA"
//   listen = "7101"
//   transactions = ["CPMI", "CVMI"]
//   [appc.partners]
//   LUB = "127.0.0.1:7102"
#pragma once

#include <map>
#include <string>

#include "platform/appc/verbs.h"
#include "platform/net/socket.h"

namespace kova::appc {

// An LU's alias is its name.
struct Configuration {
  static Configuration load();

  Name<8> lu = "";  // blank: APPC is not set up
  std::string listenAddress;
  std::vector<std::string> transactions;  // those that a partner may start
  std::map<Name<8>, std::string> partners;
};

enum class Message : Byte {
  attach = 1,  // an Attach; the first of every conversation
  record,
  turn,   // the receiver may send now
  error,  // with log data
  deallocate,
  abend,      // with log data
  rejection,  // of the attach, with the secondary return code
};

constexpr Byte kindOf(Message message) { return static_cast<Byte>(message); }

struct Attach {
  TpName tpName;
  Name<8> fromLu;
  Name<8> toLu;
  Name<8> modeName;
  Byte syncLevel;
  Name<10> userId;
  Name<10> password;
};

// The characters that the names of LUs, programs and users are made of.
std::string nameToEbcdic(std::string_view name);
std::string nameFromEbcdic(std::string_view name);

struct Incoming {
  Attach attach;
  net::Socket socket;
};

// The attach manager's door on this machine, which only its own user may pass.
net::Socket openDoor();
std::optional<TpName> takeClaim(const net::Socket& caller);
void passConversation(const net::Socket& caller, const Incoming& incoming);

// From the other side: the oldest conversation that waits for that program.
std::optional<Incoming> claimConversation(const TpName& tpName);

}  // namespace kova::appc
