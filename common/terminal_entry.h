// The entries of the monitor's terminal table: terminals, and connections to other systems, which
// begin alike. The monitor owns them; a module gets one from the service entry or from its command
// block, and writes only the fields whose comments say so.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <thread>

#include "platform/far/far.h"
#include "platform/ipc/queue.h"

namespace kova {

struct TermLink;

enum class EntryKind : char { terminal = 'T', remoteTerminal = 'R', connection = 'S' };

enum class TerminalType : char {
  video = 'V',
  fullScreen = 'F',  // only in entries: a video terminal on a full-screen session
  doubleByteVideo = 'J',
  ascii = 'A',  // on a serial line
  sequential = 'S',
  printer = 'P',
  doubleBytePrinter = 'Q',
};

constexpr bool isPrinter(TerminalType type) {
  return type == TerminalType::printer || type == TerminalType::doubleBytePrinter;
}

enum class LinkType : char {
  appc = 'Z',
  netbios = 'B',
  netbiosNative = 'R',  // the partner uses this system's character set
  tcp = 'T',
  tcpAlternate = 'U',
};

enum class ServiceState : char { inService = 'I', outOfService = 'O' };
enum class AcquireState : char { acquired = 'A', released = 'R' };
enum class AttachSecurity : char { none = 0, local = 'L', verify = 'V' };

// How a terminal came to be in the table.
enum class TerminalOrigin : char {
  defined = 0,
  modelled = 'P',  // has no definition of its own: "DFLT" stands in
  transient = 'T'  // takes no automatically started transaction while it is acquired
};

enum class InitialTransaction : char { none = ' ', wanted = 'G' };

// How Read Buffer describes fields once extended orders have been used.
enum class ReplyMode : char { field = 0, extendedField = '2' };

// A terminal whose transactions run on behalf of another system counts against no class.
enum class Routing : char { none = 0, inbound = 'A', outbound = 'B' };

// A terminal's part in the diagnostic facility. Written by the queue link and by the diagnostic hook, which
// run on different threads: both go through a WatchStateGuard.
struct EdfTerminalState {
  enum class Facility : char { off = '1', watched = '2', closing = '3', watchingPartner = '4', watchingSelf = '5' };
  enum class Step : char { running = '1', finished = '2' };
  enum class Request : char { none = '0', end = '1', started = '2', refused = '5' };

  Facility facility;
  Name<4> partner;  // all zeros: none
  Step step;
  os::QueueHandle requestQueue;  // while a switch-on waits for its answer
  Request pending;

  static constexpr EdfTerminalState switchedOff() {
    return {Facility::off, {}, Step::finished, os::QueueHandle(0), Request::none};
  }
};

struct TerminalEntry {
  Reserved<4> reserved0;
  Name<4> termId;
  Name<8> netName;  // for a mirror task: the partner's name, written by the mirror
  EntryKind kind;
  TerminalType type;
  ServiceState service;
  AcquireState acquisition;
  Reserved<5> reserved20;
  Name<8> userId;  // this and the password are written by the mirror
  Name<8> password;
  Reserved<35> reserved41;
  Le16 codePage;
  Reserved<4> reserved78;
  TerminalOrigin origin;
  Reserved<33> reserved83;
  InitialTransaction initialTransaction;
  ReplyMode replyMode;
  Reserved<13> reserved118;
  Byte acceptsStarts;  // zero: no transaction is started here automatically
  Reserved<2> reserved132;
  Routing routing;
  Reserved<4> reserved135;
  Far<TerminalEntry> partner;  // of a remote terminal: the entry of the system that owns it
  Name<8> group;               // of its definition
  Reserved<8> reserved151;
  EdfTerminalState diagnostics;  // only under a WatchStateGuard
  Byte diagnosticsLock;          // zero: free
  Reserved<41> reserved171;
  Far<TermLink> link;
  Reserved<18> reserved216;
};

static_assert(Record<TerminalEntry> && sizeof(TerminalEntry) == 234);
static_assert(offsetof(TerminalEntry, kind) == 16);
static_assert(offsetof(TerminalEntry, userId) == 25);
static_assert(offsetof(TerminalEntry, codePage) == 76);
static_assert(offsetof(TerminalEntry, origin) == 82);
static_assert(offsetof(TerminalEntry, initialTransaction) == 116);
static_assert(offsetof(TerminalEntry, acceptsStarts) == 131);
static_assert(offsetof(TerminalEntry, routing) == 134);
static_assert(offsetof(TerminalEntry, partner) == 139);
static_assert(offsetof(TerminalEntry, diagnostics) == 159);
static_assert(offsetof(TerminalEntry, diagnosticsLock) == 170);
static_assert(offsetof(TerminalEntry, link) == 212);

// Holds an entry's diagnostic fields while it lives. Nobody holds them for longer than a copy, so it spins.
class WatchStateGuard {
 public:
  explicit WatchStateGuard(TerminalEntry& entry) : entry_(entry) {
    while (lock().exchange(1, std::memory_order_acquire) != 0) std::this_thread::yield();
  }
  ~WatchStateGuard() { lock().store(0, std::memory_order_release); }
  WatchStateGuard(const WatchStateGuard&) = delete;
  WatchStateGuard& operator=(const WatchStateGuard&) = delete;

  [[nodiscard]] EdfTerminalState& state() { return entry_.diagnostics; }

 private:
  std::atomic_ref<Byte> lock() { return std::atomic_ref(entry_.diagnosticsLock); }

  TerminalEntry& entry_;
};

inline EdfTerminalState watchStateOf(TerminalEntry& entry) { return WatchStateGuard(entry).state(); }

inline void setWatchState(TerminalEntry& entry, const EdfTerminalState& state) {
  WatchStateGuard(entry).state() = state;
}

template <std::invocable<EdfTerminalState&> Change>
void changeWatchState(TerminalEntry& entry, Change apply) {
  WatchStateGuard guard(entry);
  apply(guard.state());
}

constexpr bool isLocalVideo(const TerminalEntry& entry) {
  return entry.kind != EntryKind::remoteTerminal &&
         (entry.type == TerminalType::video || entry.type == TerminalType::fullScreen);
}

// The mirror's name for the entry in which it leaves its partner's credentials.
using ShipUserRecord = TerminalEntry;

// Also the record from which the service entry installs a connection.
struct ConnectionEntry {
  Reserved<4> reserved0;
  Name<4> sysId;
  Name<8> netName;  // APPC: all zeros until the conversation handler has looked it up
  EntryKind kind;
  LinkType linkType;
  ServiceState service;
  AcquireState acquisition;
  char pendingState;  // blank
  Le16 stepCount;     // advanced by the conversation handler for each send or receive
  Le16 priority;
  Name<8> modeName;
  Name<8> partnerName;  // APPC: the partner LU's alias
  Name<8> localLuAlias;
  Name<8> localLuName;  // all zeros until the conversation handler has looked it up
  Le16 bufferSize;
  Reserved<2> reserved59;
  Le16 sessionCount;
  Reserved<12> reserved63;
  Byte adapter;
  AttachSecurity security;
  Reserved<157> reserved77;
};

static_assert(Record<ConnectionEntry> && sizeof(ConnectionEntry) == sizeof(TerminalEntry));
static_assert(offsetof(ConnectionEntry, linkType) == 17);
static_assert(offsetof(ConnectionEntry, stepCount) == 21);
static_assert(offsetof(ConnectionEntry, partnerName) == 33);
static_assert(offsetof(ConnectionEntry, bufferSize) == 57);
static_assert(offsetof(ConnectionEntry, sessionCount) == 61);
static_assert(offsetof(ConnectionEntry, security) == 76);

}  // namespace kova
