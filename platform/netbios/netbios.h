// The NetBIOS interface: named ends, sessions between them, and messages that keep their boundaries.
// It serves the commands that the LAN link uses. Any thread.
#pragma once

#include <array>
#include <cstddef>

#include "platform/far/far.h"

namespace kova::netbios {

inline constexpr Byte kAdapterCount = 2;

using NetName = Name<16>;
using NodeAddress = std::array<Byte, 6>;

inline constexpr NetName kAnyName = "*";
inline constexpr Byte kAnyNameNumber = 0xFF;

// Those from 0x80 on do not wait: unless they are refused at once, they end in the post routine.
enum class Command : Byte {
  hangUp = 0x12,
  sendAndWait = 0x14,
  sendDatagram = 0x20,
  addName = 0x30,
  reset = 0x32,
  adapterStatus = 0x33,
  cancel = 0x35,  // of the block that `buffer` names, which then ends without its post routine
  call = 0x90,
  listen = 0x91,
  send = 0x94,
  receiveAny = 0x96,
  chainSend = 0x97,
};

enum class Code : Byte {
  ok = 0,
  badBuffer = 0x01,
  badCommand = 0x03,
  incomplete = 0x06,  // the rest of the message goes to the next receive
  noSuchSession = 0x08,
  sessionClosed = 0x0A,
  cancelled = 0x0B,
  duplicateName = 0x0D,
  nameTableFull = 0x0E,
  sessionTableFull = 0x11,
  callRejected = 0x12,  // the name exists, but nobody listens on it just now
  badNameNumber = 0x13,
  nameNotFound = 0x14,
  badName = 0x15,
  nameDeleted = 0x17,
  sessionFailed = 0x18,
  interfaceBusy = 0x21,
  noSuchAdapter = 0x23,
  tooLateToCancel = 0x24,
  notReset = 0x34,
  systemResourcesShort = 0x35,
  resourcesShort = 0x38,
  resetInProgress = 0x3B,
  systemError = 0x40,
  adapterFailed = 0xFA,
  pending = 0xFF,
};

// What RESET asks for in `callName`, and grants in `name`.
struct Resources {
  Byte sessions;
  Byte commands;
  Byte names;
};

// RESET with this session number gives the adapter up.
inline constexpr Byte kFreeResources = 0xFF;

// What CHAIN SEND takes from `callName`.
struct SecondBuffer {
  Le16 length;
  Far<> address;
};

struct Ncb;

// Called on any thread, perhaps before NETBIOS has returned, in the order in which commands end.
// It must be brief and must not call NETBIOS.
using PostRoutine = void(Ncb* completed);

struct Ncb {
  Command command;
  Code returnCode;
  Byte lsn;
  Byte nameNumber;
  Far<> buffer;
  Le16 length;
  NetName callName;
  NetName name;
  Byte receiveTimeout;
  Byte sendTimeout;
  FarCode<PostRoutine> post;
  Byte adapter;
  Code finalCode;
  Reserved<14> reserved50;
};

static_assert(Record<Ncb> && sizeof(Ncb) == 64 && offsetof(Ncb, name) == 26 && offsetof(Ncb, post) == 44);

// The record that a command lays over a name field.
template <Record T>
T& overlaid(NetName& field) {
  static_assert(sizeof(T) <= sizeof field);
  return *recordIn<T>(bytesOf(field));
}

// Gives the immediate return code.
extern "C" Code NETBIOS(Ncb* ncb);

}  // namespace kova::netbios
