// Finding sessions and partners, and their ends.
#include "intersys/lanlink/links.h"

namespace kova::lanlink {
namespace {

using Kind = NbPartner::Kind;

constexpr MessageId kPartnerGone = "QRN5803I";

bool isUsable(const NbPartner& partner) {
  return !partner.released && (partner.kind == Kind::known || partner.kind == Kind::installed);
}

}  // namespace

// A caller that has been refused is not the system whose name it gave.
NbPartner* Links::partnerNamed(Name<8> name) {
  return partners_.findIf([&](const NbPartner& partner) { return isUsable(partner) && partner.link.name == name; });
}

NbSession*& Links::directoryEntry(Byte adapterNumber, Byte lsn) {
  return directory_[adapterNumber % netbios::kAdapterCount][lsn];
}

void Links::enter(NbSession& session, Byte lsn) {
  host_.trace().point(trace_class::kModuleEvent, "84M01", session.ticket.index, lsn);

  // The number has been given anew, so its last holder has ended and must not be hung up.
  if (NbSession* const former = std::exchange(directoryEntry(session.adapter, lsn), nullptr)) {
    endSession(*former, Ending::alreadyEnded);
  }
  session.lsn = lsn;
  directoryEntry(session.adapter, lsn) = &session;
}

// A session that is still calling has no number yet, and nothing to hang up.
void Links::endSession(NbSession& session, Ending ending) {
  host_.trace().point(trace_class::kModuleEvent, "84M02", session.ticket.index, session.lsn);
  NbAdapter& through = adapter(session.adapter);
  while (!session.conversations.empty()) dropConversation(*session.conversations.back());
  if (session.lsn != 0 && ending != Ending::alreadyEnded) through.hangUp(session.lsn);
  directoryEntry(session.adapter, session.lsn) = nullptr;

  // In any earlier phase the opener is under a command, and learns of the end when that is over.
  if (session.phase == NbSession::Phase::awaitingReply) answer(*session.opener, NbqResult::sessionFailed);
  if (NbPartner* const partner = session.partner) {
    if (session.phase != NbSession::Phase::up) partner->connecting = false;
    wakeWaiting(*partner);
    std::erase(partner->sessions, &session);
    if (partner->sessions.empty()) losePartner(*partner, ending);
  }
  sessions_.giveBack(session);
  if (through.state() == NbAdapter::State::ready) through.listen();
}

void Links::endSessionNumbered(Byte adapterNumber, Byte lsn) {
  if (NbSession* const session = directoryEntry(adapterNumber, lsn)) endSession(*session, Ending::alreadyEnded);
}

void Links::losePartner(NbPartner& partner, Ending ending) {
  host_.trace().pointWith(trace_class::kModuleEvent, "84M03", bytesOf(partner.link.name));
  partner.released = true;
  if (partner.kind == Kind::installed) {
    // A system that has been restarted may be back before its former session is found to be dead.
    const auto isSuccessor = [&](const NbPartner& other) {
      return isUsable(other) && other.link.sysId == partner.link.sysId;
    };
    if (NbPartner* const successor = partners_.findIf(isSuccessor)) {
      successor->kind = std::exchange(partner.kind, Kind::known);
    } else {
      host_.remove(partner.link.sysId);
      if (ending != Ending::adapterStops) host_.log(kPartnerGone, partner.link.name);
    }
  }
  if (partner.kind == Kind::known || !host_.notify(NoticeKind::partnerLost, partner.ticket))
    partners_.giveBack(partner);
}

void Links::release(NbqRequest& request) {
  NbPartner* const partner = partners_.find(request.entry);
  if (partner == nullptr || !partner->released) return answer(request, NbqResult::stale);
  request.link = partner->link;
  partners_.giveBack(*partner);
  answer(request, NbqResult::done);
}

void Links::disconnect(NbqRequest& request) {
  const auto isNamed = [&](const NbPartner& partner) {
    return !partner.sessions.empty() && partner.link.name == request.link.name;
  };
  while (NbPartner* const partner = partners_.findIf(isNamed)) endSession(*partner->sessions.back());
  answer(request, NbqResult::done);
}

}  // namespace kova::lanlink
