// What the two ends of a NetBIOS session say over its TCP connection, and how an adapter is configured.
// Any thread.
//
//   [netbios]             # adapter 0; [netbios1] is adapter 1
//   listen = "7001"
//   [netbios.partners]
//   SYSB = "127.0.0.1:7002"
#pragma once

#include <map>
#include <string>

#include "platform/net/socket.h"
#include "platform/netbios/netbios.h"

namespace kova::netbios {

struct Configuration {
  static Configuration load(Byte adapter);

  // An adapter that nothing is said of does not exist.
  [[nodiscard]] bool exists() const { return !listenAddress.empty() || !partners.empty(); }

  [[nodiscard]] bool knows(Name<8> system) const { return partners.contains(system.upperCased()); }

  // Where the system lies whose name is part of `name`; empty when that is not known.
  [[nodiscard]] std::string addressOf(const NetName& name) const;

  std::string listenAddress;
  std::vector<std::string> transactions;  // those that a partner may start
  std::map<Name<8>, std::string> partners;
};

enum class Message : Byte {
  call = 0x11,  // a Call; the first of every connection
  answer,       // to the call: a Code
  data,
};

constexpr Byte kindOf(Message message) { return static_cast<Byte>(message); }

struct Call {
  NetName called;
  NetName caller;
};

}  // namespace kova::netbios
