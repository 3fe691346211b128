// Sessions that this side begins: the call, the bind and its reply.
#include "intersys/lanlink/links.h"

namespace kova::lanlink {
namespace {

using Phase = NbSession::Phase;

constexpr MessageId kPartnerDoesNotKnowUs = "QRN5805E";

// speakLevel1 gets here only for a connectOnly request, since takeBindReply tries the others again
// at level 1. A status that is not listed counts as noResources.
NbqResult resultOf(BindStatus status) {
  switch (status) {
    case BindStatus::accepted: return NbqResult::done;
    case BindStatus::speakLevel1: return NbqResult::sessionFailed;
    case BindStatus::notDefined: return NbqResult::unknownSystem;
    case BindStatus::refused: return NbqResult::refused;
    default: return NbqResult::noResources;
  }
}

}  // namespace

// Ends in one of three ways: the request waits for a call already under way, shares a level 2
// session that exists, or becomes the opener of a new session.
void Links::connect(NbqRequest& request) {
  NbPartner* partner = partnerNamed(request.link.name);
  if (partner == nullptr) {
    // Both tables are tested before the partner is taken, so that a lack of sessions does not
    // leave behind a partner that was never called.
    if (sessions_.isFull() || partners_.isFull()) return answer(request, NbqResult::noResources);
    partner = partners_.take();
    partner->kind = NbPartner::Kind::known;
    partner->speaksLevel2 = request.level == 2;
    partner->link = {.sysId = request.link.sysId, .name = request.link.name};
  }
  // The level asked for counts only when the partner is first met. After that the partner's record
  // decides, and takeBindReply lowers it when the partner asks for level 1.
  request.level = partner->speaksLevel2 ? 2 : 1;
  request.code = partner->speaksLevel2 ? NbqCode::connectLevel2 : NbqCode::connectLevel1;
  request.partner = partner->ticket;
  // One call at a time for each partner: later requests wait here until takeBindReply wakes them
  // or failCall answers them.
  if (partner->connecting) return partner->waiting.push_back(&request);
  if (partner->speaksLevel2 && !partner->sessions.empty()) {
    NbSession& session = *partner->sessions.back();
    request.session = session.ticket;
    return request.origin == NbqOrigin::connectOnly ? answer(request, NbqResult::done) : allocateOn(session, request);
  }

  NbSession* const session = sessions_.take();
  if (session == nullptr) return answer(request, NbqResult::noResources);
  session->level = request.level;
  // The remainder keeps the number within the adapters there are, and is written back to the
  // request so that both name the same one.
  session->adapter = request.adapter %= netbios::kAdapterCount;
  session->partner = partner;
  session->opener = &request;
  partner->sessions.push_back(session);
  partner->connecting = true;
  // Partner and ticket have to be in place before the call, because failCall finds the session by
  // this ticket and the waiting requests through its partner.
  request.session = session->ticket;
  call(request);
}

void Links::call(NbqRequest& request) {
  NbAdapter& through = adapter(request.adapter);
  request.code = NbqCode::call;
  // Tested on each pass, since a request that had to wait for a block may come back after its
  // session has ended or the adapter has failed.
  if (sessions_.find(request.session) == nullptr || through.state() != NbAdapter::State::ready)
    return failCall(request);
  // When no block is free nothing is answered here: the request is queued again later, with the
  // code set above.
  if (through.takeNcb(request) && !through.call(request, request.link.name)) failCall(request);
}

void Links::sendBind(NbqRequest& request) {
  NbAdapter& through = adapter(request.adapter);
  const netbios::Code outcome = through.giveBack(request).finalCode;
  // The block is already back, so the request can start over and take one like any new call.
  if (outcome == netbios::Code::callRejected) return call(request);
  if (outcome != netbios::Code::ok) return failCall(request);
  NbSession* const session = sessions_.find(request.session);
  if (session == nullptr) {
    // The call went through, but the session it was made for is gone. No record here holds the new
    // NetBIOS session, so it is hung up at once.
    through.hangUp(request.lsn);
    return failCall(request);
  }

  enter(*session, request.lsn);
  // Set before the send, so that a reply served ahead of the send's end is kept by takeBindReply
  // and not dropped.
  session->phase = Phase::sendingBind;
  through.takeNcb(request);  // the one that has just been given back
  const netbios::Code refusal =
      session->level == 1 ? sendHeader(request, NbqCode::bindSent,
                                       bytesOf(NbBind1{NbBind1::kVersion, localName(request.adapter), request.attach}))
                          : sendHeader(request, NbqCode::bindSent, bytesOf(bindFor(request)));
  if (refusal != netbios::Code::ok) failCall(request, endingAfter(refusal));
}

Name<8> Links::localName(Byte adapterNumber) {
  Name<8> name = local_.link.name;
  // A name that begins with a blank counts as not given, and the adapter's node address stands in
  // for it. The name can therefore differ from one adapter to another.
  if (name[0] == ' ') copyPadded(bytesOf(name), adapter(adapterNumber).nodeAddress());
  return name;
}

NbBind2 Links::bindFor(const NbqRequest& request) {
  NbBind2 bind{.type = MessageType::bind, .version = NbBind2::kVersion, .link = local_.link};
  bind.link.nodeAddress = adapter(request.adapter).nodeAddress();
  bind.link.name = localName(request.adapter);
  // The entry for this partner, if there is one, overrides the session count, buffer size and
  // security of the local link. Without one the local values go out.
  if (const ConnectionEntry* const connection = host_.connection(request.link.sysId)) {
    bind.link.sessionCount = connection->sessionCount;
    bind.link.bufferSize = connection->bufferSize;
    bind.link.security = connection->security;
  }
  return bind;
}

void Links::failCall(NbqRequest& request, Ending ending) {
  if (NbSession* const session = sessions_.find(request.session)) {
    // The list is emptied before anyone is answered, so that nobody in it is served twice. The
    // caller's own request is not in the list and is answered last, whether or not the session
    // still exists.
    for (NbqRequest* const other : std::exchange(session->partner->waiting, {})) answer(*other, NbqResult::callFailed);
    endSession(*session, ending);
  }
  answer(request, NbqResult::callFailed);
}

void Links::finishBind(NbqRequest& request) {
  NbSession* const session = finishSend(request);
  if (session == nullptr) return;
  // The phase has to change before an early reply is taken up, or takeBindReply would only store
  // it again.
  session->phase = Phase::awaitingReply;
  if (session->reply) takeBindReply(*session, *session->reply);
}

// A reply that nobody has asked for is dropped.
void Links::takeBindReply(NbSession& session, BindStatus status) {
  if (session.phase == Phase::sendingBind) session.reply = status;
  if (session.phase != Phase::awaitingReply) return;
  host_.trace().point(trace_class::kModuleEvent, "82M10", session.ticket.index, status);

  // From here on the request is answered through this function and no longer through the session,
  // which may be ended below.
  NbqRequest& request = *std::exchange(session.opener, nullptr);
  NbPartner& partner = *session.partner;
  session.phase = Phase::up;
  // Cleared before the waiting requests are woken, since connect() would put them back on the list
  // while it is set.
  partner.connecting = false;
  wakeWaiting(partner);
  if (status == BindStatus::speakLevel1) partner.speaksLevel2 = false;
  if (status == BindStatus::notDefined) host_.log(kPartnerDoesNotKnowUs, request.link.name);
  if (status != BindStatus::accepted) endSession(session);

  if (request.origin != NbqOrigin::connectOnly) {
    if (status == BindStatus::accepted) return allocateOn(session, request);

    // The request's level is 2 by now, which an allocate takes as a wish for level 1.
    if (status == BindStatus::speakLevel1) return allocate(request);
  }
  answer(request, resultOf(status));
}

}  // namespace kova::lanlink
