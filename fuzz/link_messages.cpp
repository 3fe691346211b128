// Any messages from NetBIOS partners, taken by the LAN link's protocol on one adapter: binds of either level,
// attaches, data, ends and replies, on sessions that partners begin and sessions that this side calls, with the
// monitor's requests among them. NetBIOS and the monitor are played as the bytes say; all else is the link's.
//
// The input is a list of events, each an event byte and its operands; a message is counted (Le16). Every request
// that the monitor makes must be answered once the adapter has gone.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "client/timereq/timereq.h"
#include "common/global_area.h"
#include "common/service_request.h"
#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "fuzz/input.h"
#include "fuzz/support/scratch.h"
#include "intersys/lanlink/links.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/queue.h"

namespace kova {
namespace {

using namespace lanlink;
using netbios::Code;
using netbios::Command;
using netbios::Ncb;

// Bounds the work for one input: events after the 200th are left unread. It also keeps the session
// count below the 254 numbers that newSession() can hand out.
constexpr std::size_t kMostEvents = 200;

// NetBIOS on one adapter, as far as the link uses it. A command that waits ends when the bytes say.
class Adapter {
 public:
  // Forgets outstanding commands without completing them and starts all numbering again, so that
  // the same bytes replay the same way.
  void reset() { *this = {}; }

  // The returned code is only the immediate one. A command that has to wait returns ok at once
  // with its final code pending, and complete() or cancel() settles it later.
  Code run(Ncb& ncb) {
    switch (ncb.command) {
      case Command::reset: return resetTo(ncb);
      case Command::adapterStatus: {
        const auto status = ncb.buffer.resolve(ncb.length);
        if (!status) return Code::badBuffer;
        copyPadded(*status, std::array<Byte, 6>{0x02, 0, 0, 0, 0, 0x01}, 0);
        return Code::ok;
      }
      // Counts up before use, so the first added name gets number 2; in NetBIOS, number 1 belongs
      // to the adapter's permanent name.
      case Command::addName: ncb.nameNumber = ++names_; return Code::ok;
      case Command::cancel: return cancel(*ncb.buffer.as<Ncb>().get());
      case Command::hangUp: return sessions_.erase(ncb.lsn) != 0 ? Code::ok : Code::noSuchSession;
      case Command::call: return await(ncb, calls_);
      case Command::listen: return await(ncb, listens_);
      // The buffer is checked before the command is queued because messageArrives() later resolves
      // it without checking again.
      case Command::receiveAny: return ncb.buffer.resolve(ncb.length) ? await(ncb, receives_) : Code::badBuffer;
      case Command::send:
      case Command::chainSend:
      case Command::sendAndWait: return send(ncb);
      case Command::sendDatagram: return Code::ok;
      default: return Code::badCommand;
    }
  }

  // The partner's side.
  void callArrives() {
    // A call that finds no listen outstanding is simply lost, and no session number is used up for
    // it.
    if (Ncb* const listen = next(listens_)) complete(*listen, Code::ok, newSession());
  }

  // The byte picks the answer by remainder: 4 gives ok, 5 gives callRejected. Session 0 goes with
  // a refusal.
  void callAnswered(Byte how) {
    constexpr Code kAnswers[] = {Code::ok, Code::callRejected, Code::nameNotFound, Code::sessionTableFull};
    const Code code = kAnswers[how % std::size(kAnswers)];
    if (Ncb* const call = next(calls_)) complete(*call, code, code == Code::ok ? newSession() : 0);
  }

  void messageArrives(Byte session, ConstBytes message) {
    // Both checks come before next(), which would otherwise take a receive off the queue with
    // nothing to put in it.
    if (sessions_.empty() || receives_.empty()) return;
    Ncb& receive = *next(receives_);
    const Byte lsn = nth(session);
    // The length is the buffer's capacity before this line and the count of bytes received after
    // it. A message of 10 bytes for a buffer of 4 ends as incomplete with length 4, and the other
    // 6 bytes are not delivered later.
    receive.length = static_cast<std::uint16_t>(copyBytes(*receive.buffer.resolve(receive.length), message));
    complete(receive, receive.length == message.size() ? Code::ok : Code::incomplete, lsn);
  }

  void sessionEnds(Byte session) {
    if (sessions_.empty() || receives_.empty()) return;
    const Byte lsn = nth(session);
    // The session goes before the receive completes, so a post routine that still sends on it gets
    // noSuchSession.
    sessions_.erase(lsn);
    complete(*next(receives_), Code::sessionClosed, lsn);
  }

  void fails() {
    // Only the oldest receive reports the failure. Sessions and other waiting commands stay as
    // they are until the link resets the adapter.
    if (Ncb* const receive = next(receives_)) complete(*receive, Code::adapterFailed, 0);
  }

 private:
  // Runs the post routine within this call, on the same thread. That routine may issue the same
  // block again, so the block must be off its queue beforehand, all results must be set before the
  // post, and nothing may touch it afterwards.
  static void complete(Ncb& ncb, Code code, Byte lsn) {
    ncb.lsn = lsn;
    ncb.returnCode = ncb.finalCode = code;
    if (netbios::PostRoutine* const post = ncb.post.get()) post(&ncb);
  }

  static Ncb* next(std::deque<Ncb*>& outstanding) {
    if (outstanding.empty()) return nullptr;
    Ncb* const first = outstanding.front();
    outstanding.pop_front();
    return first;
  }

  // Keeps the address of the block, not a copy: the block must stay in place until it is
  // completed, cancelled or dropped by a reset.
  static Code await(Ncb& ncb, std::deque<Ncb*>& outstanding) {
    ncb.finalCode = Code::pending;
    outstanding.push_back(&ncb);
    return Code::ok;
  }

  // Grants whatever resources are asked, by copying them from the call name field to the name
  // field. Waiting commands are dropped without a post, and session numbers go on from the last
  // one.
  Code resetTo(Ncb& ncb) {
    const netbios::Resources asked = netbios::overlaid<netbios::Resources>(ncb.callName);
    netbios::overlaid<netbios::Resources>(ncb.name) = asked;
    listens_.clear();
    receives_.clear();
    calls_.clear();
    sessions_.clear();
    return Code::ok;
  }

  // A cancelled command gets its code here but no post. One that has already completed is on no
  // queue, which gives tooLateToCancel.
  Code cancel(Ncb& victim) {
    const std::size_t found =
        std::erase(listens_, &victim) + std::erase(receives_, &victim) + std::erase(calls_, &victim);
    if (found == 0) return Code::tooLateToCancel;
    victim.returnCode = victim.finalCode = Code::cancelled;
    return Code::ok;
  }

  // The link sends only what it can reach, and never more than a partner can receive.
  Code send(Ncb& ncb) {
    if (!sessions_.contains(ncb.lsn)) return Code::noSuchSession;
    const auto first = ncb.buffer.resolve(ncb.length);
    std::size_t length = ncb.length;
    fuzz::expect(first.has_value());
    if (ncb.command == Command::chainSend) {
      const auto& chained = netbios::overlaid<netbios::SecondBuffer>(ncb.callName);
      fuzz::expect(chained.address.resolve(chained.length).has_value());
      length += chained.length;
    }
    // The limit holds for both parts together, so two parts that each fit can still break it.
    fuzz::expect(length <= kLongestMessage);
    // For the other two commands the post routine runs before NETBIOS returns to the link.
    // sendAndWait gets no post.
    if (ncb.command != Command::sendAndWait) complete(ncb, Code::ok, ncb.lsn);
    return Code::ok;
  }

  Byte newSession() {
    do {
      // Goes round from 1 to 254 and never gives 0: after 254 comes 254 % 254 + 1 = 1. Going on
      // from the last number, rather than taking the lowest free one, delays the reuse of an ended
      // session's number.
      lastLsn_ = static_cast<Byte>(lastLsn_ % 254 + 1);
    } while (sessions_.contains(lastLsn_));
    sessions_.insert(lastLsn_);
    return lastLsn_;
  }

  // Turns any byte into a live session: with sessions 1, 2 and 5, index 4 gives 4 % 3 = 1, which
  // is session 2. There must be at least one session, or the remainder divides by zero.
  Byte nth(Byte index) const { return *std::next(sessions_.begin(), index % sessions_.size()); }

  Byte names_ = 1;
  Byte lastLsn_ = 0;
  std::set<Byte> sessions_;
  std::deque<Ncb*> listens_;
  std::deque<Ncb*> receives_;
  std::deque<Ncb*> calls_;
};

Adapter adapter;
std::deque<LinkNotice> notices;

// The monitor's connections: BBBB (SYSB) is defined, and a partner that the link installs is added.
struct Connections {
  void reset() {
    byId.clear();
    byId["BBBB"] = {.sysId = "BBBB",
                    .netName = "SYSB",
                    .linkType = LinkType::netbios,
                    .partnerName = "SYSB",
                    .bufferSize = 4096,
                    .sessionCount = 4};
  }

  // The map is keyed by system identifier, so a search by network name has to look through the
  // entries.
  const ConnectionEntry* named(Name<8> name) const {
    for (const auto& [id, entry] : byId) {
      if (entry.netName == name) return &entry;
    }
    return nullptr;
  }

  // Answers lend out the entries themselves. A map keeps each entry at its address while others
  // are added or removed, which those loans need.
  std::map<Name<4>, ConnectionEntry> byId;
  std::deque<Loan> loans;
} connections;

void serve(QrnTaskArea*, SvcRequest* request) {
  // A request by name carries eight characters in the key, so these four mean something only for
  // the requests that go by system identifier.
  const Name<4> sysId(request->key.view().substr(0, 4));
  const auto found = connections.byId.find(sysId);
  const ConnectionEntry* answer = nullptr;
  if (request->asks(svc::kLocateSystem)) {
    answer = found == connections.byId.end() ? nullptr : &found->second;
  } else if (request->asks(svc::kLocateSystemByName)) {
    answer = connections.named(request->key);
  } else if (request->asks(svc::kInstallConnection)) {
    const ConnectionEntry* const entry = request->callerArea.as<ConnectionEntry>().get();
    fuzz::expect(entry != nullptr);
    // Refuses a duplicate and anything beyond eight entries. BBBB takes one place, so seven
    // partners can be installed, and the link's handling of a refusal gets its turn too.
    const bool room = connections.byId.size() < 8 && found == connections.byId.end();
    if (room) connections.byId[sysId] = *entry;
    request->result = room ? SvcResult::done : SvcResult::refused;
    return;
  } else if (request->asks(svc::kRemoveConnection)) {
    request->result = connections.byId.erase(sysId) != 0 ? SvcResult::done : SvcResult::notFound;
    return;
  }
  request->result = answer != nullptr ? SvcResult::done : SvcResult::notFound;
  // The loan is kept until the next input begins, so that the link can go on using the address
  // after this call returns.
  if (answer != nullptr) request->answer = connections.loans.emplace_back(bytesOf(*answer)).address();
}

}  // namespace

namespace netbios {
Code NETBIOS(Ncb* ncb) { return adapter.run(*ncb); }
}  // namespace netbios

// The monitor takes every notice.
std::uint32_t _ICE_MANAGER(IceRequest* request) {
  fuzz::expect(request->elementType == IceElementType::linkNotice);
  // Notices wait here until an event takes one, so the link may have moved on, or lost the
  // partner, by the time the monitor reacts.
  notices.push_back(request->reference.notice);
  return 0;
}

namespace fuzz {
namespace {

// One request of the monitor's, which the link owns until it posts the event.
struct Asked {
  // A send brings its bytes, a receive brings only the room it wants; the buffer is as large as
  // the greater of the two.
  explicit Asked(const NbqRequest& request, ConstBytes bytes, std::size_t room) : data(std::max(room, bytes.size())) {
    copyBytes(data, bytes);
    // This overwrites the whole block, so the event and the buffer addresses have to be set after
    // it.
    block = request;
    block.eventSem = answered;
    block.workBuffer = workLoan.address();
    block.data = data.empty() ? nullptr : dataLoan.address();
  }

  [[nodiscard]] bool isAnswered() const { return answered.isPosted(); }

  NbqRequest block{};
  std::array<Byte, kWorkBufferSize> work{};
  std::vector<Byte> data;
  os::Event answered = *os::Event::create();
  // The loans cover members declared above them, which must therefore be built first. The data
  // vector must not grow afterwards, since its loan would then cover memory it has left.
  Loan blockLoan{bytesOf(block)};
  Loan workLoan{work};
  Loan dataLoan{data};
};

class Monitor {
 public:
  Monitor() {
    global_ = {};
    global_.sysName = "SYSA";
    global_.sysId = "AAAA";
    global_.netbiosSessions = 16;
    global_.stopBlock = controlLoan_.address<ControlBlock>();
    area_.global = globalLoan_.address<QrnGlobalArea>();
    area_.serviceEntry = serviceLoan_.entry<ServiceEntry>();
  }

  [[nodiscard]] QrnTaskArea& area() { return area_; }
  [[nodiscard]] os::QueueHandle queue() const { return queue_; }

  // The queue carries only the block's address, so the request has to outlive its service. Each
  // one is allocated on its own, which keeps the returned reference good when later requests make
  // the vector grow.
  Asked& ask(const NbqRequest& request, ConstBytes data = {}, std::size_t room = 0) {
    Asked& asked = *asked_.emplace_back(std::make_unique<Asked>(request, data, room));
    expect(queue_.write({.length = sizeof(Far<>), .data = asked.blockLoan.address(), .priority = 2}) == Status::ok);
    return asked;
  }

  // Serves all that is on the queue, as the link's queue thread does.
  void drain(Links& links) const {
    // Reads without waiting and stops at the first empty read, so requests that are queued during
    // the serving are served as well.
    for (Result<os::QueueElement> element = queue_.read(os::kNoWait); element; element = queue_.read(os::kNoWait)) {
      NbqRequest* const request = element->data.as<NbqRequest>().get();
      expect(request != nullptr);
      request->self = element->data.as<NbqRequest>();
      request->semOpened = 1;
      links.serve(*request);
    }
  }

  // Prepares for the next input. The queue is not emptied here; run() has drained it at the end of
  // the input before.
  void begin() {
    adapter.reset();
    notices.clear();
    connections.reset();
    connections.loans.clear();
    conversations_.clear();
    asked_.clear();
  }

  [[nodiscard]] bool allAnswered() const {
    return std::ranges::all_of(asked_, [](const auto& asked) { return asked->isAnswered(); });
  }

  // What the monitor's notice transaction does.
  void takeNotice(Links& links, Input& input) {
    if (notices.empty()) return;
    const LinkNotice notice = notices.front();
    notices.pop_front();
    // The index holds two things: its kind bits say what happened, and the rest, with the
    // generation, forms the ticket that the link's requests use.
    const auto kind = static_cast<NoticeKind>(notice.index & kNoticeKindBits);
    const Ticket ticket{static_cast<std::uint16_t>(notice.index & ~kNoticeKindBits), notice.generation};
    if (kind == NoticeKind::partnerLost) return void(ask({.code = NbqCode::release, .entry = ticket}));
    if (kind == NoticeKind::newConversation) {
      const Asked& attach = ask({.code = NbqCode::getAttach, .entry = ticket});
      // The answer is needed at once to decide what follows, so the queue is drained here and not
      // left to run().
      drain(links);
      // Conversations stay on this list until the next input. Later requests can thus name one
      // that has been freed, and the link must answer those as well.
      if (attach.isAnswered() && attach.block.result == NbqResult::done) conversations_.push_back(ticket);
      return;
    }
    const Asked& accepted = ask({.code = NbqCode::accept, .entry = ticket});
    drain(links);
    if (!accepted.isAnswered() || accepted.block.result != NbqResult::done) return;
    LinkData caller = accepted.block.link;
    const ConnectionEntry* const known = connections.named(caller.name);
    if (known != nullptr) caller.sysId = known->sysId;
    // The byte is taken from the input even when the name is empty. A multiple of 4 turns the
    // partner away; the link hears of a refusal through the same request as of an admission.
    const bool admitted = input.next() % 4 != 0 && !caller.name.empty();
    ask({.code = NbqCode::installPartner,
         .result = admitted ? NbqResult::done : NbqResult::unknownSystem,
         .entry = ticket,
         .partner = accepted.block.partner,
         .link = caller});
  }

  void converse(Input& input) {
    const Byte what = input.next();
    const Byte which = input.next();
    // With no conversation yet, the request goes out with an empty ticket.
    const Ticket conversation = conversations_.empty() ? Ticket{} : conversations_[which % conversations_.size()];
    switch (what % 4) {
      case 0: ask({.code = NbqCode::receive, .entry = conversation}, {}, input.next<Le16>() % 512); break;
      case 1: {
        const ConstBytes data = input.counted();
        ask({.code = NbqCode::send,
             .entry = conversation,
             .dataLength = static_cast<std::uint16_t>(data.size()),
             .lastFlag = static_cast<LastFlag>(what >> 2 & 3)},
            data);
        break;
      }
      case 2: ask({.code = NbqCode::free, .entry = conversation}); break;
      // The top bit chooses between the partner that is defined from the start and a name that is
      // not.
      default: ask({.code = NbqCode::disconnect, .link = {.name = what >= 0x80 ? "SYSB" : "SYSC"}});
    }
  }

  // Each of the low four bits settles one choice: 0x0A asks for a task's conversation at level 1
  // with a system partner, CCCC, which is not defined at the start.
  void allocate(Input& input) {
    const Byte how = input.next();
    const ConstBytes data = input.counted();
    ask({.origin = (how & 1) != 0 ? NbqOrigin::connectOnly : NbqOrigin::task,
         .code = NbqCode::allocate,
         .level = static_cast<std::uint16_t>(how >> 1 & 1),
         .link = {.type = (how & 4) != 0 ? PartnerType::native : PartnerType::system,
                  .sysId = (how & 8) != 0 ? "CCCC" : "BBBB",
                  .name = (how & 8) != 0 ? "SYSC" : "SYSB"},
         .dataLength = static_cast<std::uint16_t>(data.size()),
         .attach = {.transaction = "CPMI"}},
        data);
  }

 private:
  const std::string& workDirectory_ = scratchSystem();
  QrnGlobalArea global_{};
  ControlBlock control_{};
  QrnTaskArea area_{};
  // These far addresses refer to the members above. The constructor assigns to those members in
  // place, so the addresses stay right.
  Loan globalLoan_{bytesOf(global_)};
  Loan controlLoan_{bytesOf(control_)};
  Loan serviceLoan_{serve};
  os::Queue queue_ = *os::Queue::create(os::QueueOrder::priority);
  std::vector<std::unique_ptr<Asked>> asked_;
  std::vector<Ticket> conversations_;
};

// What the link's keeper thread does at each tick.
void tick(Links& links) {
  NbAdapter& adapter = links.adapter(0);
  // The probe comes first because the state is judged after it. On a failed adapter the sessions
  // are given up before recovery starts.
  adapter.probe();
  if (adapter.state() == NbAdapter::State::failed) {
    links.abandon(0, Links::Ending::hangUp);
    adapter.recover();
  } else if (!adapter.isListening()) {
    adapter.listen();
  }
}

}  // namespace

void run(Input input) {
  // The monitor and the host are made once and never destroyed, while the links are made afresh
  // for each input.
  static Monitor& monitor = *new Monitor;
  static const Host& host = *new Host(monitor.area());
  monitor.begin();
  Links links(host, monitor.queue());
  // The adapter's reset in begin() has to come before this, or it would drop the commands that
  // starting leaves outstanding.
  expect(links.adapter(0).start(monitor.queue()) == StartResult::done);

  for (std::size_t events = 0; !input.empty() && events < kMostEvents; ++events) {
    const Byte event = input.next();
    switch (event % 9) {
      case 0: adapter.callArrives(); break;
      case 1: {
        // Read in a statement of its own, since C++ does not fix the order in which arguments are
        // evaluated and the session byte must come first.
        const Byte session = input.next();
        adapter.messageArrives(session, input.counted());
        break;
      }
      case 2: adapter.sessionEnds(input.next()); break;
      case 3: adapter.callAnswered(input.next()); break;
      case 4: monitor.takeNotice(links, input); break;
      case 5: monitor.converse(input); break;
      case 6: monitor.allocate(input); break;
      case 7: tick(links); break;
      default: adapter.fails();
    }
    // Serves what the event asked for before the next event, so that the order of the input alone
    // decides the order of the work.
    monitor.drain(links);
  }

  // Abandoning comes first, then a drain for whatever is queued by then, and the adapter stops
  // last. Only after that can every request be expected to have its answer.
  links.abandon(0, Links::Ending::adapterStops);
  monitor.drain(links);
  links.adapter(0).stop();
  expect(monitor.allAnswered());
}

}  // namespace fuzz
}  // namespace kova
