// A request to the monitor's interval control, and the message that carries it on the system request
// queue. A request belongs to its caller; a message belongs to the monitor from the moment it is
// queued until its event is posted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/far/far.h"
#include "platform/ipc/semaphore.h"

namespace kova {

struct QrnTaskArea;

enum class IceRequestCode : char {
  add = 'A',
  cancel = 'C',
  remove = 'D',
  inquire = 'I',
  list = 'L',  // the scheduler's exchange over the start requests that are due
  next = 'N',
  open = 'O',
  post = 'P',
  retrieve = 'R',
  shutdown = 'S',  // wakes the monitor to look at its stop state
  timer = 'T',
  expire = 'X',
  purge = 'Z',
};

enum class IceSubtype : char { none = 0, attach = 'A', deferred = 'D', external = 'E' /* no task area */ };

// Says where an added element's transaction is named. 1, 2, 7, 10 and 12 pass the client's check too.
enum class IceElementType : std::uint8_t {
  transaction = 0,    // `transId` when that is set, else `key`
  conversation = 4,   // `reference` holds the transaction of an incoming APPC conversation
  linkNotice = 6,     // `reference` holds a LinkNotice
  terminalInput = 11  // the data stream at `data` begins with the transaction
};

// 'B', 'D', 'E' and 'R' pass the client's check too.
enum class IceElementKind : char { none = 0, terminalInput = 'A', noTerminal = 'N', atTerminal = 'T' };
enum class IceElementMode : char { none = 0, deferred = 'D', immediate = 'I' };
enum class IceDataKind : char { none = 0, queuedInput = 'Q' };

// What the client's check refuses. Any other non-zero result is the system's or the monitor's.
enum class IceError : std::uint32_t {
  none = 0,
  noTaskArea = 900,
  badSubtype = 901,
  badRequestCode = 902,
  badElementType = 905,
  badKeyedElement = 906,
  badElementKind = 907,
  badElementMode = 908,
};

// A session, conversation or partner of the LAN link. The top bits of the index tell the kind of notice.
struct LinkNotice {
  Le16 index;
  Le16 generation;
};

struct IceRequest {
  union Reference {
    Name<4> tranId;
    LinkNotice notice;
  };

  Far<QrnTaskArea> taskArea;  // required unless the subtype is `external`
  Name<4> termId;
  Name<4> key;  // all zeros: none
  Name<4> transId;
  Reserved<4> reserved16;
  Reference reference;
  Far<> data;
  Le32 dataLength;
  Reserved<8> reserved32;
  Name<4> systemId;  // all zeros: the default system
  Reserved<8> reserved44;
  Far<> exchange;  // out: the exchange block of a `list` request
  Byte keyQualifier;
  IceElementType elementType;
  Reserved<10> reserved58;
  Le32 result;  // out
  Reserved<1> reserved72;
  IceDataKind dataKind;
  IceElementKind elementKind;
  Reserved<1> reserved75;
  IceElementMode elementMode;
  IceRequestCode requestCode;
  IceSubtype subtype;
};

static_assert(Record<IceRequest> && sizeof(IceRequest) == 79);
static_assert(offsetof(IceRequest, reference) == 20 && offsetof(IceRequest, systemId) == 40);
static_assert(offsetof(IceRequest, exchange) == 52 && offsetof(IceRequest, result) == 68);
static_assert(offsetof(IceRequest, elementKind) == 74 && offsetof(IceRequest, requestCode) == 77);

// Lies in giveable shared memory; queued with request word 0 and priority 0.
struct IceQueueMsg {
  static constexpr Name<2> kMarker = "UU";

  // A caller without a current task does not give the block to the queue's owner.
  enum class Handover : char { given = 0, notGiven = 'G' };

  Name<2> marker;
  Handover handover;
  Reserved<1> reserved3;
  os::EventHandle doneEvent;  // posted by the monitor once it has answered in `request`
  Reserved<4> reserved8;
  IceRequest request;
};

static_assert(Record<IceQueueMsg> && sizeof(IceQueueMsg) == 91 && offsetof(IceQueueMsg, request) == 12);

}  // namespace kova
