// Sessions that a partner begins: its bind, the monitor's verdict and the reply.
#include "intersys/lanlink/links.h"

namespace kova::lanlink {
namespace {

using Kind = NbPartner::Kind;
using Phase = NbSession::Phase;

constexpr MessageId kInstalled = "QRN5802I";
constexpr MessageId kNotInstalled = "QRN5804E";
constexpr MessageId kUnknownPartner = "QRN5815E";

}  // namespace

void Links::takeSession(NbqRequest& owner) {
  using netbios::Code;
  const Byte adapterNumber = owner.adapter;
  NbAdapter& source = adapter(adapterNumber);
  const netbios::Ncb ncb = source.giveBack(owner);

  // After these a new LISTEN would end in the same way, so that is left to the timer.
  const Code code = ncb.finalCode;
  if (code == Code::sessionTableFull || code == Code::systemResourcesShort || code == Code::resourcesShort) return;
  if (source.state() != NbAdapter::State::ready) return;

  if (NbSession* const session = code == Code::ok ? sessions_.take() : nullptr) {
    session->phase = Phase::arrived;
    session->listened = true;
    session->adapter = adapterNumber;
    enter(*session, ncb.lsn);
  } else if (code == Code::ok) {
    source.hangUp(ncb.lsn);
  }
  source.listen();
}

void Links::takeBind(NbSession& session, ConstBytes message) {
  if (asText(message).starts_with(NbBind1::kVersion.view())) {
    const auto* const bind = recordIn<NbBind1>(message);
    return bind == nullptr ? endSession(session) : takeLevel1Bind(session, *bind);
  }
  const auto* const bind = recordIn<NbBind2>(message);
  if (bind == nullptr) return endSession(session);
  host_.trace().pointWith(trace_class::kModuleEvent, "82M20", bytesOf(bind->link.name));
  session.level = 2;
  session.phase = Phase::awaitingVerdict;
  session.link = bind->link;
  session.link.sessionCount += bind->extraSessions;
  if (!host_.notify(NoticeKind::newSession, session.ticket)) endSession(session);
}

void Links::takeLevel1Bind(NbSession& session, const NbBind1& bind) {
  host_.trace().pointWith(trace_class::kModuleEvent, "82M21", bytesOf(bind.name));
  session.level = 1;
  session.phase = Phase::up;
  session.link = {.type = PartnerType::system, .name = bind.name};

  NbConversation* const conversation = beginConversation(session, 0, false);
  if (conversation != nullptr) conversation->attach = bind.attach;
  const bool accepted = conversation != nullptr && host_.notify(NoticeKind::newConversation, conversation->ticket);
  const Le16 reply = accepted ? NbBind1::kAccepted : NbBind1::kRefused;
  const netbios::Code sent = adapter(session.adapter).sendAndWait(session.lsn, bytesOf(reply));
  if (sent != netbios::Code::ok || !accepted) endSession(session, endingAfter(sent));
}

void Links::accept(NbqRequest& request) {
  NbSession* const session = sessions_.find(request.entry);
  if (session == nullptr) return answer(request, NbqResult::stale);
  request.link = session->link;
  request.adapter = session->adapter;
  const NbPartner* const partner = partners_.take();
  if (partner == nullptr) {
    endSession(*session);
    request.partner = {};
    return answer(request, NbqResult::noResources);
  }
  request.partner = partner->ticket;
  request.entry.index = partner->ticket.index;
  answer(request, NbqResult::done);
}

void Links::installPartner(NbqRequest& request) {
  NbSession* const session = sessions_.find(request.entry);
  NbPartner* partner = partners_.find(request.partner);
  if (partner != nullptr && partner->kind != Kind::reserved) partner = nullptr;
  if (session == nullptr || session->phase != Phase::awaitingVerdict) {
    if (partner != nullptr) partners_.giveBack(*partner);
    return answer(request, NbqResult::stale);
  }

  session->phase = Phase::refused;
  session->reply = BindStatus::noResources;
  if (partner != nullptr) {
    partner->link = session->link;
    partner->link.sysId = request.link.sysId;
    partner->link.name = request.link.name;
    partner->link.priority = request.link.priority;
    partner->link.security = request.link.security;
    partner->sessions.push_back(session);
    session->partner = partner;
    session->reply = install(*partner, *session, request.result);

    // Whoever wants the partner now waits until it has been told that it is accepted.
    partner->connecting = true;
  }
  request.session = session->ticket;
  request.adapter = session->adapter;
  request.lsn = session->lsn;
  sendBindReply(request);
}

BindStatus Links::install(NbPartner& partner, const NbSession& session, NbqResult verdict) {
  const LinkData& link = partner.link;
  partner.kind = Kind::refused;
  if (verdict == NbqResult::unknownSystem) host_.log(kUnknownPartner, link.name);
  if (verdict != NbqResult::done) return BindStatus::refused;

  const bool isNative = link.type == PartnerType::native;
  const bool isDefined = !isNative && host_.connection(link.sysId) != nullptr;
  const bool nameIsTaken = isNative && host_.locate(link.name) != SvcResult::notFound;
  if (nameIsTaken || host_.install(link, session.adapter) != SvcResult::done) {
    host_.log(kNotInstalled, link.name);
    return BindStatus::notDefined;
  }
  partner.kind = isDefined ? Kind::known : Kind::installed;
  if (!isDefined) host_.log(kInstalled, link.name);
  return BindStatus::accepted;
}

void Links::sendBindReply(NbqRequest& request) {
  NbSession* const session = sessions_.find(request.session);
  if (session == nullptr) return answer(request, NbqResult::sessionFailed);
  request.code = NbqCode::sendBindReply;
  if (!adapter(request.adapter).takeNcb(request)) return;

  NbBind2Reply reply{MessageType::bindReply, *session->reply};
  host_.trace().point(trace_class::kModuleEvent, "82M22", session->ticket.index, reply.status);
  if (reply.status == BindStatus::accepted) {
    NbPartner& partner = *session->partner;
    reply.sysId = partner.link.sysId;
    reply.name = partner.link.name;
    session->phase = Phase::up;
    partner.connecting = false;
    wakeWaiting(partner);
  }
  const netbios::Code refusal = sendHeader(request, NbqCode::bindReplySent, bytesOf(reply));
  if (refusal == netbios::Code::ok) return;
  endSession(*session, endingAfter(refusal));
  answer(request, NbqResult::sessionFailed);
}

}  // namespace kova::lanlink
