// The LAN link as the monitor sees it: the entry that starts and stops an adapter, and the request that goes on
// the link's queue. From then until its event is posted, a request and its buffers belong to the link.
#pragma once

#include <cstddef>

#include "common/ice_request.h"
#include "common/terminal_entry.h"
#include "platform/netbios/netbios.h"

namespace kova::lanlink {

inline constexpr std::size_t kLongestMessage = 43008;
inline constexpr std::size_t kWorkBufferSize = 128;

enum class NbqCode : std::uint16_t {
  // The monitor's requests.
  connectLevel1 = 17,
  connectLevel2 = 18,
  connect = 19,
  installPartner = 49,
  allocate = 129,
  getAttach = 145,
  receive = 161,
  send = 169,
  free = 175,
  accept = 177,
  release = 179,
  disconnect = 181,

  // The link's own steps: those that need a control block,
  call = 20,
  sendBindReply = 64,
  sendAttach = 130,
  sendData = 170,

  // and those that follow the end of a command.
  sessionArrived = 2,
  messageReceived = 5,
  sessionEnded = 6,
  callDone = 22,
  bindSent = 24,
  adapterFailed = 32,
  headerSent = 57,
  level1DataSent = 59,
  bindReplySent = 66,
  attachSent = 133,
  dataSent = 173,
};

enum class NbqResult : std::uint16_t {
  done = 0,
  noResources = 1,
  notServed = 2,
  sessionFailed = 3,
  refused = 4,
  unknownSystem = 5,
  stale = 6,
  notInSendState = 7,
  callFailed = 8,
};

// Any other origin makes a connect go on to allocate.
enum class NbqOrigin : std::uint16_t { task = 0, listen = 1, completion = 4, connectOnly = 16 };

enum class PartnerType : char { system = 'S', native = 'R', translated = 'B' };

enum class LastFlag : Byte { more = 0, last = 1, lastAlternate = 2 };

constexpr bool endsConversation(LastFlag flag) { return flag == LastFlag::last || flag == LastFlag::lastAlternate; }

// Names an entry of one of the link's tables until that is given back. All zeros names none.
using Ticket = LinkNotice;

// Who a partner is, and its connection's attributes, which the link only carries.
struct LinkData {
  Le16 sessionCount;
  Le16 bufferSize;
  netbios::NodeAddress nodeAddress;
  PartnerType type;
  Name<4> sysId;
  Name<8> name;
  Le16 priority;
  AttachSecurity security;
};

// What begins a conversation.
struct AttachFields {
  Name<4> transaction;
  Name<10> userId;
  Name<10> password;
};

struct NbqRequest {
  Far<NbqRequest> self;  // the link's, as are `conversation`, `session` and `ncb`
  Le<NbqOrigin> origin;
  Le<NbqCode> code;
  Le<NbqResult> result;  // installPartner: brings the monitor's verdict
  Byte adapter;
  Byte lsn;
  Ticket entry;  // the conversation, session or partner that the request is about
  Ticket conversation;
  Ticket session;
  Ticket partner;  // installPartner: the entry that `accept` has reserved
  Far<netbios::Ncb> ncb;
  os::EventHandle eventSem;
  Byte semOpened;
  Far<> data;  // receive: a message that does not fit ends the conversation
  Far<> workBuffer;
  Le16 level;  // for a partner that is not yet known: `allocate` takes 0 for level 2, a connect takes 2
  LinkData link;
  Le16 dataLength;
  AttachFields attach;
  LastFlag lastFlag;
};

static_assert(Record<NbqRequest> && sizeof(NbqRequest) == 100);
static_assert(offsetof(NbqRequest, entry) == 12 && offsetof(NbqRequest, eventSem) == 32);
static_assert(offsetof(NbqRequest, link) == 47 && offsetof(NbqRequest, attach) == 75);

// What the link tells the monitor through interval control, in the top bits of a ticket's index.
enum class NoticeKind : std::uint16_t { newConversation = 0, newSession = 0x8000, partnerLost = 0xC000 };
inline constexpr std::uint16_t kNoticeKindBits = 0xC000;

enum class Function : std::uint16_t { start = 0, stop = 1 };

// Why an adapter did not start. Any other failure is the system's code.
enum class StartResult : std::uint32_t {
  done = 0,
  resetFailed = 1,
  nameRefused = 2,
  noStatus = 3,
  listenFailed = 4,
  noBuffers = 5
};

// One call at a time. A start that fails also stops the other adapter.
extern "C" std::uint32_t _LANLINK(QrnTaskArea* taskArea, Function function, std::uint16_t adapter);

}  // namespace kova::lanlink
