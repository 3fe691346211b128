// What a partner sends in its conversations. No length that it states is believed beyond the bytes that came.
#include "intersys/lanlink/links.h"

namespace kova::lanlink {
namespace {

using Turn = NbConversation::Turn;

// A partner that keeps to its turn never has more than one.
constexpr std::size_t kMostUnread = 8;

// Nothing when the message is shorter than its header and the length that this states.
template <class Header>
std::optional<ConstBytes> dataBehind(ConstBytes message) {
  // The null test has to come first: it proves that the message holds a whole header, so the
  // subtraction cannot wrap below zero. A stated length of 10 with 9 bytes behind the header gives
  // nothing; with 12 bytes it gives the first 10, and the other 2 are dropped.
  const auto* const header = recordIn<Header>(message);
  if (header == nullptr || header->dataLength > message.size() - sizeof(Header)) return std::nullopt;
  return message.subspan(sizeof(Header), header->dataLength);
}

// Tells a header from bare data by the first word, which in a level 1 header is the last flag and
// so never above lastAlternate. A message too short for one word counts as a header too, and then
// fails the size test in takeLevel1Message.
bool looksLikeHeader(ConstBytes message) {
  const Le16* const firstWord = recordIn<Le16>(message);
  return firstWord == nullptr || *firstWord <= static_cast<std::uint16_t>(LastFlag::lastAlternate);
}

}  // namespace

NbConversation* Links::numbered(const NbSession& session, std::uint16_t number) {
  const auto found = std::ranges::find(session.conversations, number, &NbConversation::number);
  return found == session.conversations.end() ? nullptr : *found;
}

// An attach that is cut short, comes before the session is up, or names a number in use is
// answered with an end, and so is one for which the conversation table has no room.
void Links::takeAttach(NbSession& session, std::uint16_t number, ConstBytes message) {
  const std::optional<ConstBytes> data = dataBehind<NbAttachHeader>(message);
  const bool acceptable = data && session.phase == NbSession::Phase::up && numbered(session, number) == nullptr;
  NbConversation* const conversation = acceptable ? beginConversation(session, number, false) : nullptr;
  if (conversation == nullptr) return void(sendEnd(session, number));
  conversation->attach = recordIn<NbAttachHeader>(message)->attach;
  // The data goes in before the notice, so that getAttach finds its length in `unread`. A new
  // conversation has neither receivers nor unread messages, so this delivery cannot end it.
  if (!data->empty()) deliver(*conversation, *data, LastFlag::more);
  host_.notify(NoticeKind::newConversation, conversation->ticket);
}

void Links::takeData(NbSession& session, std::uint16_t number, ConstBytes message) {
  NbConversation* const conversation = numbered(session, number);
  if (conversation == nullptr) return void(sendEnd(session, number));
  const std::optional<ConstBytes> data = dataBehind<NbData2Header>(message);
  if (!data) return endConversation(*conversation, Tell::partner);
  deliver(*conversation, *data, recordIn<NbData2Header>(message)->lastFlag);
}

// Level 1 messages carry no conversation number, so what one means depends on the session's phase
// and then on the turn of its only conversation. A header and its data come as two messages, in
// either order, and `turn` remembers which half is still due.
void Links::takeLevel1Message(NbSession& session, ConstBytes message) {
  if (session.phase != NbSession::Phase::up) {
    const Le16* const reply = recordIn<Le16>(message);
    if (reply == nullptr) return endSession(session);
    return takeBindReply(session, *reply == NbBind1::kAccepted ? BindStatus::accepted : BindStatus::noResources);
  }
  if (session.conversations.empty()) return;

  NbConversation& conversation = *session.conversations.front();
  NbData1Header& header = conversation.header;
  const auto flag = [&] { return static_cast<LastFlag>(header.lastFlag.value()); };
  if (conversation.turn == Turn::awaitingData) {
    // The header that came before has stated the length. A shorter message ends the session, and
    // bytes past that length are cut off.
    if (message.size() < header.dataLength) return endSession(session);
    return deliver(conversation, message.first(header.dataLength), flag());
  }
  // Data that has come ahead of its header is kept whole until the next message, which is then
  // read as the header without being tested for looking like one.
  if (conversation.turn == Turn::theirs && !looksLikeHeader(message)) {
    conversation.headerless.assign(message.begin(), message.end());
    conversation.turn = Turn::awaitingHeader;
    return;
  }

  if (message.size() < sizeof header) return endSession(session);
  header = *recordIn<NbData1Header>(message);
  // Only a header that states data waits for a second message. One with length zero is delivered
  // at once, as an empty message that brings just the flag.
  if (conversation.turn == Turn::theirs && header.dataLength != 0) {
    conversation.turn = Turn::awaitingData;
    return;
  }
  // After early data the kept bytes are delivered at the size they came in, and the exchange
  // leaves the store empty for the next message. The temporary lives until the call returns, by
  // which time deliver has copied it.
  deliver(conversation, std::exchange(conversation.headerless, {}), flag());
}

void Links::deliver(NbConversation& conversation, ConstBytes data, LastFlag flag) {
  // The turn passes here with each message, even if nobody is waiting to read it. It is set first
  // because the conversation may be gone after handOver or endConversation.
  conversation.turn = Turn::ours;
  if (!conversation.receivers.empty()) {
    NbqRequest& receiver = *conversation.receivers.back();
    conversation.receivers.pop_back();
    return handOver(conversation, receiver, data, flag);
  }
  // With eight messages unread, the ninth is not stored: it ends the conversation, and the partner
  // is told.
  if (conversation.unread.size() == kMostUnread) return endConversation(conversation, Tell::partner);
  conversation.unread.push_back({{data.begin(), data.end()}, flag});
}

void Links::handOver(NbConversation& conversation, NbqRequest& receiver, ConstBytes data, LastFlag flag) {
  // A message that does not fit is not handed over in part: the receiver is told length 0 and
  // sessionFailed, and the conversation ends.
  const bool fits = copyBytes(receiver.data.reach(), data) == data.size();
  receiver.dataLength = static_cast<std::uint16_t>(fits ? data.size() : 0);
  receiver.lastFlag = flag;
  // The partner is told only if the end is news to it, not when its own flag has asked for the
  // end. The receiver has already left `receivers`, so dropConversation does not answer it a
  // second time.
  if (endsConversation(flag) || !fits)
    endConversation(conversation, endsConversation(flag) ? Tell::nobody : Tell::partner);
  answer(receiver, fits ? NbqResult::done : NbqResult::sessionFailed);
}

// False when it could not be sent, and the session has been ended.
bool Links::sendEnd(NbSession& session, std::uint16_t number) {
  host_.trace().point(trace_class::kModuleEvent, "82M30", session.ticket.index, number);
  const netbios::Code sent =
      adapter(session.adapter).sendAndWait(session.lsn, bytesOf(NbEnd{{MessageType::end, number}}));
  if (sent == netbios::Code::ok) return true;
  // The session must not be touched by the caller after this, which is why endConversation returns
  // at once on false.
  endSession(session, endingAfter(sent));
  return false;
}

}  // namespace kova::lanlink
