/*
 * Starts and stops the configured LAN adapters and serves the link's notices. The constructor
 * loads the configurations and registers the protocol entry and the notice handler, and start then
 * brings the adapters up. Each notice becomes a task that admits a partner, accepts a conversation
 * or releases a lost partner. An accepted conversation belongs to the notice's task until the
 * partner's transaction has been started, whose own task adopts it.
 */
#include "monitor/lan/lan_link.h"

#include <fmt/core.h>

#include <stdexcept>

#include "intersys/sysnote/sysnote.h"
#include "monitor/core/definitions.h"
#include "monitor/core/dispatcher.h"
#include "monitor/core/log.h"
#include "terminal/stream/codes.h"

namespace kova::monitor {
namespace {

using namespace lanlink;

constexpr Name<4> kNoticeTransaction = "CLAN";
constexpr char kModeInAndOut = 'T';
constexpr char kModeOutOnly = 'O';
constexpr std::uint16_t kSessionsByDefault = 253;
constexpr os::Milliseconds kSessionPatience{5000};

bool isLan(const ConnectionEntry& connection) {
  return connection.linkType == LinkType::netbios || connection.linkType == LinkType::netbiosNative;
}

// The settings screen can narrow the use of adapters to one.
bool isAllowed(resdefs::SystemDefinition::Adapters chosen, Byte adapter) {
  using enum resdefs::SystemDefinition::Adapters;
  // Adapter 0 is ruled out only by the choice "second", and adapter 1 only by "first"; any other
  // choice allows both.
  return chosen != (adapter == 0 ? second : first);
}

// Every letter and digit of EBCDIC lies above ASCII.
Name<4> inAscii(Name<4> transaction) {
  // The first byte decides for the whole name: "A" is 0xC1 in EBCDIC and gets translated, but 0x41
  // in ASCII and stays as it is.
  if (static_cast<Byte>(transaction[0]) >= 0x80) stream::toAscii(bytesOf(transaction));
  return transaction;
}

std::shared_ptr<Session> awaitSession(Sessions& sessions, Far<ConnectionEntry> connection) {
  // The deadline is set once, so a wake-up that yields no session does not prolong the wait. If
  // another task takes the session after 2000 ms, 3000 ms remain for the next round.
  const os::Milliseconds deadline = os::uptime() + kSessionPatience;
  for (;;) {
    const os::Event whenFree = *os::Event::create();
    if (auto session = sessions.open(connection, whenFree)) return session;
    // The maximum turns a deadline that has already passed into a wait of zero instead of a
    // negative one.
    if (whenFree.wait(std::max(deadline - os::uptime(), os::kNoWait)) != Status::ok) return nullptr;
  }
}

}  // namespace

// The link control is looked up and dereferenced here, so it must be part of the monitor before
// this component is built.
LanLink::LanLink(Monitor& monitor) : monitor_(monitor), links_(*monitor.find<LinkControl>()) {
  QrnGlobalArea& global = monitor.global();
  for (Byte number = 0; number < netbios::kAdapterCount; ++number) {
    if (isAllowed(monitor.definitions().system().netbiosAdapters, number))
      adapters_[number] = netbios::Configuration::load(number);
    if (!adapters_[number].exists()) continue;
    // An adapter without a listening address can make calls but take none.
    global.stopBlock.get()->adapterModes[number] =
        adapters_[number].listenAddress.empty() ? kModeOutOnly : kModeInAndOut;
  }
  // Zero counts as not set; any other number of sessions is kept.
  if (global.netbiosSessions == 0) global.netbiosSessions = kSessionsByDefault;
  monitor.prototypeArea().lanProtocol = protocolEntry_.entry<ProtocolEntry>();
  monitor.services().serve(IceElementType::linkNotice,
                           [this](IceRequest& request) { return takeNotice(request.reference.notice); });
}

LanLink::~LanLink() {
  if (!running_) return;
  for (Byte number = 0; number < netbios::kAdapterCount; ++number)
    _LANLINK(&monitor_.taskArea(), Function::stop, number);
  if (const std::uint64_t steps = SYSNOTE_COUNT(kNoteLanRequestTaken)) {
    logLine(fmt::format("The LAN link served {} requests while statistics notes were on", steps));
  }
}

void LanLink::start() {
  for (Byte number = 0; number < netbios::kAdapterCount; ++number) {
    if (!adapters_[number].exists()) continue;
    const std::string& address = adapters_[number].listenAddress;
    const std::uint32_t result = _LANLINK(&monitor_.taskArea(), Function::start, number);
    running_ = result == 0;
    if (!running_) {
      throw std::runtime_error(
          fmt::format("LAN adapter {} did not start (result {}). See whether \"{}\" in kova.toml is an address of this "
                      "computer that nothing else listens on.",
                      number, result, address));
    }
    logLine(address.empty() ? fmt::format("LAN adapter {} only makes calls", number)
                            : fmt::format("LAN adapter {} listens on {}", number, address));
  }
}

IceAnswer LanLink::takeNotice(LinkNotice notice) {
  // The notice's index holds two things: the masked bits give the kind, and the remaining bits
  // give the ticket's index. The masks are complements, so no bit is used twice.
  const auto kind = static_cast<NoticeKind>(notice.index & kNoticeKindBits);
  const Ticket ticket{static_cast<std::uint16_t>(notice.index & ~kNoticeKindBits), notice.generation};
  // The body runs later on the new task, so the kind and the ticket are captured by value.
  const auto serve = [this, kind, ticket](Task& task) {
    switch (kind) {
      case NoticeKind::newConversation: return acceptConversation(task, ticket);
      case NoticeKind::newSession: return admitPartner(ticket);
      case NoticeKind::partnerLost: LanRequester().ask({.code = NbqCode::release, .entry = ticket});
    }
  };
  // The answer tells only whether the task was started, not how it fared with the notice.
  return iceAnswerFor(monitor_.dispatcher().start({.tranId = kNoticeTransaction, .body = serve}));
}

void LanLink::admitPartner(Ticket session) {
  LanRequester link;
  // A copy, because the next ask on the same requester overwrites the block that its answer refers
  // to.
  const NbqRequest accepted = link.ask({.code = NbqCode::accept, .entry = session});
  if (accepted.result != NbqResult::done) return;
  LinkData caller = accepted.link;
  const NbqResult verdict = identify(caller, accepted.adapter) ? NbqResult::done : NbqResult::unknownSystem;
  // Sent for a refused caller too, with unknownSystem, so that the link learns the verdict either
  // way.
  link.ask({.code = NbqCode::installPartner,
            .result = verdict,
            .entry = session,
            .partner = accepted.partner,
            .link = caller});
}

// A caller is known by a connection with its name, whose system id it then goes by, or by kova.toml.
bool LanLink::identify(LinkData& caller, Byte adapter) {
  // APPC connections are entered with an empty net name, so a caller without a name could
  // otherwise match one of them.
  if (caller.name.empty()) return false;
  if (const ConnectionEntry* const connection = links_.connections().bySystemName(caller.name).get()) {
    caller.sysId = connection->sysId;
    // A connection with the caller's name settles the matter: if it is not a LAN connection the
    // caller is refused, and kova.toml is not asked.
    return isLan(*connection);
  }
  // Here the caller keeps the system id it brought, which therefore must not be a local one.
  return adapters_[adapter].knows(caller.name) && !monitor_.definitions().isLocal(caller.sysId);
}

void LanLink::acceptConversation(Task& task, Ticket conversation) {
  auto& open = task.state<LanConversations>(task);
  // Adopted before anything can fail, so that on each early return the end of this task frees the
  // conversation.
  open.adopt(conversation);
  const NbqRequest attach = LanRequester().ask({.code = NbqCode::getAttach, .entry = conversation});
  if (attach.result != NbqResult::done) return;
  const std::string problem = startPartnersTask(attach);
  // The partner's task is started and adopts the conversation itself, so this task must let go
  // without freeing it.
  if (problem.empty()) return open.disown(conversation);
  logLine(fmt::format("Transaction {} was not started for system {}: {}", inAscii(attach.attach.transaction).text(),
                      attach.link.name.text(), problem));
}

// Gives the reason when it cannot.
std::string LanLink::startPartnersTask(const NbqRequest& attach) {
  const Name<4> tranId = inAscii(attach.attach.transaction);
  const Far<ConnectionEntry> connection =
      attach.link.name.empty() ? nullptr : links_.connections().bySystemName(attach.link.name);
  if (!connection || !isLan(*connection.get())) return "no NetBIOS connection has that name";
  // The list is that of the adapter on which the attach arrived, so a transaction may be open to
  // partners on one adapter and closed on the other.
  if (std::ranges::count(adapters_[attach.adapter].transactions, tranId.text()) == 0)
    return "kova.toml does not let partners start it";
  if (!admitsUser(*connection.get(), attach.attach)) return "the user id or the password is missing or wrong";
  // Comes after the other checks because it can take five seconds and claims a session, which a
  // refused partner should not cost.
  const std::shared_ptr<Session> session = awaitSession(links_.sessions(), connection);
  if (!session) return "all the sessions of its connection are in use";

  ProtocolRequest& buffer = session->buffer();
  buffer.type = ProtocolRequest::kAttached;
  // The same bits that adopt enters in the set of open ids; the first request on this buffer is
  // stale unless the two agree.
  buffer.conversationId = std::bit_cast<Le32>(attach.entry);
  buffer.partnerTpName = attach.attach.transaction;
  buffer.userId = attach.attach.userId;
  buffer.password = attach.attach.password;
  // The conversation must be entered in the state of the task that is served, not of this one. The
  // ticket is captured by value because the attach is gone by then.
  session->onAttach = [conversation = attach.entry](Task& served) {
    served.state<LanConversations>(served).adopt(conversation);
  };
  const StartResult result = monitor_.dispatcher().start({.tranId = tranId, .facility = session});
  return result == StartResult::started ? "" : std::string(whyNotStarted(result));
}

// A connection that verifies wants a user; on any connection, a user who is named must be genuine.
bool LanLink::admitsUser(const ConnectionEntry& connection, AttachFields attach) {
  if (connection.linkType != LinkType::netbiosNative) {
    // The attach is a parameter by value, so the translation changes only this copy, and the
    // session's buffer later gets the bytes as the partner sent them.
    stream::toAscii(bytesOf(attach.userId));
    stream::toAscii(bytesOf(attach.password));
  }
  // Without a user id the security of the connection decides: verify refuses, anything else
  // admits.
  if (attach.userId.empty()) return connection.security != AttachSecurity::verify;
  User user;
  return checkSignOn(monitor_.definitions(), attach.userId.text(), attach.password.text(), user) == Condition::normal;
}

}  // namespace kova::monitor
