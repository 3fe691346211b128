// A conversation with a partner system: the buffer that a task and the link's protocol handler pass back
// and forth, and the monitor's record of the session. The monitor owns both. The task's thread uses them,
// and the handler only while it is being called.
#pragma once

#include <array>
#include <cstddef>

#include "platform/far/far.h"

namespace kova {

struct ConnectionEntry;

enum class ConversationState : char {
  reset = '1',  // there is no conversation, or the partner has ended it
  send = '2',
  receive = '3',
  requestedToSend = '4',
  confirm = '5',
  confirmSend = '6',
  confirmDeallocate = '7',
};

// What the caller asks of the protocol handler.
enum class ConversationAction : char {
  receive = 'I',
  exchange = 'T',  // send the data, then receive
  sendLast = 'L',
  abort = 'X',

  // Only for APPC.
  send = 'O',
  blank = ' ',  // as `exchange`
  sendError = 'G',
  verb = 'A',            // issue the caller's own verb
  errorTextFound = '7',  // on return: the data is the partner's error text
};

// The header of the buffer; the data follows it.
struct ProtocolRequest {
  static constexpr char kStarted = 'R';
  static constexpr char kAttached = 'C';

  Le16 size;  // of the whole buffer
  Reserved<2> reserved2;
  Le32 dataLength;
  Far<ConnectionEntry> connection;  // once a conversation has been handed to a new task: that task's buffer
  char type;                        // 'R' started, 'C' attached to a task
  ConversationState state;
  ConversationAction action;
  char flag;
  Reserved<4> reserved16;
  Le32 logPosition;  // APPC: the error log's newest entry as the conversation began, or the last one taken
  Name<8> tpName;
  Name<10> userId;  // this and the password are in the partner's character set
  Name<10> password;
  Reserved<6> reserved52;
  Le32 conversationId;
  std::array<Byte, 8> tpId;
  Name<4> sessionId;
  Name<4> partnerTpName;
  Le16 recordLengthHigh;
  Be16 recordLength;  // counts itself and the identifier
  Be16 recordId;

  // For trace entries.
  [[nodiscard]] Name<4> letters() const { return Name<4>(std::string_view(&type, 4)); }

  // The buffer with this header, and all the room in it for data.
  Bytes whole() { return {reinterpret_cast<Byte*>(this), std::max<std::size_t>(size, sizeof *this)}; }
  Bytes dataArea() { return whole().subspan(sizeof *this); }

  // A length beyond the buffer is cut.
  Bytes data() { return slice(dataArea(), 0, dataLength); }
};

static_assert(Record<ProtocolRequest> && sizeof(ProtocolRequest) == 84);
static_assert(offsetof(ProtocolRequest, state) == 13 && offsetof(ProtocolRequest, userId) == 32);
static_assert(offsetof(ProtocolRequest, conversationId) == 58 && offsetof(ProtocolRequest, recordLength) == 80);

// The APPC conversation handler's name for it.
using ConvRequest = ProtocolRequest;

// Null unless the whole buffer, as long as its header says, lies behind the address.
inline ProtocolRequest* wholeBuffer(Far<ProtocolRequest> address) {
  ProtocolRequest* const buffer = address.get();
  return buffer != nullptr && buffer->size <= address.reach().size() ? buffer : nullptr;
}

struct MirrorSession {
  static constexpr char kSignedOn = 'O';

  Name<4> id;  // the terminal id of its task
  Far<ConnectionEntry> connection;
  Reserved<4> reserved8;
  Far<ProtocolRequest> buffer;
  Reserved<2> reserved16;
  char recordForm;  // APPC: 0 when the first record was a shipped request, else 'D'
  Reserved<1> reserved19;
  char syncLevel;  // APPC: '0' or '1'
  Reserved<23> reserved21;
  char signOn;
};

static_assert(Record<MirrorSession> && offsetof(MirrorSession, buffer) == 12 && offsetof(MirrorSession, signOn) == 44);

}  // namespace kova
