// What the monitor asks of conversations, and their ends.
#include "intersys/lanlink/links.h"

namespace kova::lanlink {
namespace {

using Turn = NbConversation::Turn;

// From here on a session is given up with its last conversation, to leave room for other partners.
constexpr std::size_t kCrowdedPercent = 95;

// Numbers move on with each conversation, so that a message still under way for one that has just ended cannot
// reach the next. Past the end of the range they start again from 1, passing over those in use.
std::uint16_t nextNumber(NbSession& session) {
  // Only conversations begun on this side are compared, without the listener bit, because the
  // candidate does not carry it yet.
  const auto inUse = [&session](std::uint16_t number) {
    return std::ranges::any_of(session.conversations, [number](const NbConversation* conversation) {
      return conversation->begunHere && (conversation->number & ~kListenerBit) == number;
    });
  };
  std::uint16_t number = session.lastNumber;
  do {
    // After kListenerBit - 1 comes 1, so 0 is never given out and a number never runs into the bit
    // itself.
    number = number + 1 < kListenerBit ? number + 1 : 1;
  } while (inUse(number));
  session.lastNumber = number;
  // The listening side marks its numbers with the bit, so that both sides can count from 1 without
  // meeting: 5 and 5 with the bit are two conversations.
  return session.listened ? number | kListenerBit : number;
}

// Sets both tickets: send() looks the conversation up by `entry`, the later steps of a send by
// `conversation`. Adapter and session number are copied so that those steps need not go through
// the session.
void aimAt(NbqRequest& request, const NbConversation& conversation) {
  request.entry = request.conversation = conversation.ticket;
  request.session = conversation.session->ticket;
  request.adapter = conversation.session->adapter;
  request.lsn = conversation.session->lsn;
}

}  // namespace

void Links::allocate(NbqRequest& request) {
  // The level comes in as a wish: 0 becomes 2, and anything else becomes 1. Running a request
  // through here twice therefore turns 0 into 2 and then into 1.
  request.level = request.level == 0 ? 2 : 1;
  // For a partner already known, connecting alone is not the end of it: as a task's request it
  // goes on to allocateOn and gets a conversation.
  if (request.origin == NbqOrigin::connectOnly && partnerNamed(request.link.name) != nullptr)
    request.origin = NbqOrigin::task;
  connect(request);
}

void Links::allocateOn(NbSession& session, NbqRequest& request) {
  const bool isExclusive = request.link.type == PartnerType::native;
  // A native partner has at most one conversation begun from this side. Further requests wait
  // until endConversation wakes them; conversations that the partner began do not count.
  if (isExclusive && std::ranges::any_of(session.conversations, &NbConversation::begunHere)) {
    return session.partner->waiting.push_back(&request);
  }
  NbConversation* const conversation = beginConversation(session, nextNumber(session), true);
  if (conversation == nullptr) {
    // A level 1 session serves a single conversation, so without one it has no further use.
    if (session.level == 1) endSession(session);
    return answer(request, NbqResult::noResources);
  }
  aimAt(request, *conversation);
  if (session.level == 2) return sendAttach(request);

  // At level 1 the bind was the attach.
  conversation->turn = Turn::ours;
  request.dataLength == 0 ? answer(request, NbqResult::done) : send(request);
}

void Links::sendAttach(NbqRequest& request) {
  // Looked up by ticket again, because the conversation may have ended while the request waited
  // for a block.
  NbConversation* const conversation = conversations_.find(request.conversation);
  if (conversation == nullptr) return answer(request, NbqResult::sessionFailed);
  request.code = NbqCode::sendAttach;
  if (!adapter(request.adapter).takeNcb(request)) return;

  // The partner has not heard of the conversation yet.
  const NbAttachHeader header{{MessageType::attach, conversation->number}, request.dataLength, request.attach};
  const netbios::Code refusal = sendHeader(request, NbqCode::attachSent, bytesOf(header), request.dataLength);
  if (refusal != netbios::Code::ok) failSend(request, refusal, Tell::nobody);
}

void Links::getAttach(NbqRequest& request) {
  const NbConversation* const conversation = conversations_.find(request.entry);
  if (conversation == nullptr) return answer(request, NbqResult::stale);
  const NbSession& session = *conversation->session;
  // Reports the length of the first unread message and leaves it in place, so a caller can learn
  // the size before it asks for the data.
  request.dataLength =
      static_cast<std::uint16_t>(conversation->unread.empty() ? 0 : conversation->unread.front().data.size());
  request.attach = conversation->attach;
  // A session without a partner record describes the other side by its own link.
  request.link = session.partner != nullptr ? session.partner->link : session.link;
  request.adapter = session.adapter;
  answer(request, NbqResult::done);
}

void Links::send(NbqRequest& request) {
  NbConversation* const conversation = conversations_.find(request.entry);
  if (conversation == nullptr) return answer(request, NbqResult::stale);
  aimAt(request, *conversation);
  if (conversation->turn != Turn::ours) return answer(request, NbqResult::notInSendState);

  // Given up now, since the partner's answer may be served before the end of the send is.
  if (conversation->unread.empty()) conversation->turn = Turn::theirs;
  sendData(request);
}

void Links::sendData(NbqRequest& request) {
  const NbConversation* const conversation = conversations_.find(request.conversation);
  if (conversation == nullptr) return answer(request, NbqResult::sessionFailed);
  request.code = NbqCode::sendData;
  if (!adapter(request.adapter).takeNcb(request)) return;

  const NbData1Header level1{static_cast<std::uint16_t>(request.lastFlag), request.dataLength};
  const NbData2Header level2{{MessageType::data, conversation->number}, request.dataLength, request.lastFlag};
  // Level 1 sends the header alone, and sendLevel1Data follows with the data once that is out.
  // Level 2 sends both in one message, with the conversation's number.
  const netbios::Code refusal = conversation->session->level == 1
                                    ? sendHeader(request, NbqCode::headerSent, bytesOf(level1))
                                    : sendHeader(request, NbqCode::dataSent, bytesOf(level2), request.dataLength);
  if (refusal != netbios::Code::ok) failSend(request, refusal);
}

void Links::sendLevel1Data(NbqRequest& request) {
  if (finishSend(request) == nullptr) return;
  // No second message may follow an empty one: the other side, as in takeLevel1Message, waits for
  // data only when the header states some.
  if (request.dataLength == 0) return answer(request, NbqResult::done);
  NbAdapter& through = adapter(request.adapter);
  through.takeNcb(request);  // the header's
  // The data goes out from the request's own storage, which has to stay as it is until NetBIOS has
  // ended the command.
  const netbios::Code refusal = through.send(request, NbqCode::level1DataSent, request.data, request.dataLength);
  if (refusal != netbios::Code::ok) failSend(request, refusal);
}

void Links::finishData(NbqRequest& request) {
  if (finishSend(request) == nullptr) return;
  NbConversation* const conversation = conversations_.find(request.conversation);
  // Done only after the send has ended, as ending a level 1 conversation ends its session. The
  // partner has learned of the end from the flag. If the conversation is already gone the answer
  // is still done, since the data went out.
  if (conversation != nullptr && endsConversation(request.lastFlag)) endConversation(*conversation, Tell::nobody);
  answer(request, NbqResult::done);
}

// A session that NetBIOS has already ended takes all its conversations with it, and the partner hears nothing.
void Links::failSend(NbqRequest& request, netbios::Code refusal, Tell tell) {
  NbConversation* const conversation = conversations_.find(request.conversation);
  // When the session itself is still there, only this conversation ends, and the others on a level
  // 2 session go on.
  if (conversation != nullptr && endingAfter(refusal) == Ending::alreadyEnded) {
    endSession(*conversation->session, Ending::alreadyEnded);
  } else if (conversation != nullptr) {
    endConversation(*conversation, tell);
  }
  answer(request, NbqResult::sessionFailed);
}

void Links::receive(NbqRequest& request) {
  NbConversation* const conversation = conversations_.find(request.entry);
  if (conversation == nullptr) return answer(request, NbqResult::stale);
  // The request stays parked without an answer until deliver hands it a message or
  // dropConversation fails it.
  if (conversation->unread.empty()) return conversation->receivers.push_back(&request);
  // Moved out first, because handOver may end the conversation, and its unread messages go with
  // it.
  const NbConversation::Message message = std::move(conversation->unread.front());
  conversation->unread.pop_front();
  handOver(*conversation, request, message.data, message.flag);
}

void Links::free(NbqRequest& request) {
  NbConversation* const conversation = conversations_.find(request.entry);
  if (conversation == nullptr) return answer(request, NbqResult::stale);
  // The conversation is gone afterwards even if the partner could not be told, so the answer is
  // done in either case.
  endConversation(*conversation, Tell::partner);
  answer(request, NbqResult::done);
}

// Null when the table is full.
NbConversation* Links::beginConversation(NbSession& session, std::uint16_t number, bool here) {
  NbConversation* const conversation = conversations_.take();
  if (conversation == nullptr) return nullptr;
  host_.trace().point(trace_class::kModuleEvent, "84M10", conversation->ticket.index, number);
  conversation->session = &session;
  conversation->number = number;
  conversation->begunHere = here;
  // The order matters at level 1, where takeLevel1Message goes to the first in the list.
  session.conversations.push_back(conversation);
  return conversation;
}

void Links::endConversation(NbConversation& conversation, Tell tell) {
  // Session and number are read before the drop, which gives the conversation's place back to the
  // table.
  NbSession& session = *conversation.session;
  const std::uint16_t number = conversation.number;
  dropConversation(conversation);
  if (session.level == 1) return endSession(session);
  // False means that sendEnd has ended the session, so nothing below may use it.
  if (tell == Tell::partner && !sendEnd(session, number)) return;
  // Requests that wait for this partner keep the session alive, even with the table crowded.
  if (!session.partner->waiting.empty()) return wakeWaiting(*session.partner);
  // An idle session is normally kept for the next conversation. With 90 percent of the partner
  // table in use it stays; with 96 percent it is ended.
  if (session.conversations.empty() && partners_.isFullerThan(kCrowdedPercent)) endSession(session);
}

void Links::dropConversation(NbConversation& conversation) {
  host_.trace().point(trace_class::kModuleEvent, "84M11", conversation.ticket.index, conversation.number);
  // No receiver may be left without an answer, since nothing else would find it once the
  // conversation is given back.
  for (NbqRequest* const receiver : conversation.receivers) answer(*receiver, NbqResult::sessionFailed);
  // Taken off the session's list before the place is given back, so that the list never points at
  // a free one. A loop over that list must therefore not call this on its way.
  std::erase(conversation.session->conversations, &conversation);
  conversations_.giveBack(conversation);
}

}  // namespace kova::lanlink
