// The mirror's side of one conversation: it takes requests until the partner is done or one fails.
#include "common/conversation.h"
#include "common/global_area.h"
#include "common/service_request.h"
#include "common/task_area.h"
#include "intersys/shipserv/mirror.h"
#include "terminal/stream/codes.h"

namespace kova::ship {
namespace {

using command::kAnyCondition;
using command::Task;

constexpr Name<4> kAbendSessionLost = "ATNI";
constexpr Name<4> kAbendSessionNotReady = "AISP";
constexpr Name<4> kAbendStartFailed = "AISD";

// Calls the protocol entry for the connection's link type; 0 when the exchange is done.
std::uint32_t _QrnInvokeProtocol(const ConnectionEntry& connection, ProtocolRequest* request, QrnTaskArea* taskArea,
                                 ProtocolRequest* reply) {
  ProtocolEntry* entry = nullptr;
  switch (connection.linkType) {
    case LinkType::netbios:
    case LinkType::netbiosNative: entry = taskArea->lanProtocol.get(); break;
    case LinkType::appc: entry = taskArea->appcProtocol.get(); break;
    case LinkType::tcp:
    case LinkType::tcpAlternate: entry = taskArea->tcpProtocol.get(); break;
  }
  return entry == nullptr ? 1 : entry(request, taskArea, reply);
}

// Sync-point requests and their answers are EBCDIC on every link.
std::vector<Byte> inEbcdic(std::string_view text) {
  std::vector<Byte> bytes = copyOf(asBytes(text));
  stream::toEbcdic(bytes);
  return bytes;
}

Answer serveSyncPoint(Mirror& mirror, Name<10> words) {
  if (mirror.block.linkMode == kLinkInUnitOfWork) mirror.block.linkMode = kLinkSynchronised;
  const std::string_view verb = words.view().substr(0, 4);
  const std::string_view variant = words.view().substr(4);
  const bool staysOpen = variant == "-CD   ";
  const bool wantsOutcome = staysOpen || variant == "-EB   ";

  const bool commit = verb == "SYNC";
  const Condition response = commit ? mirror.task.syncPoint(kAnyCondition) : mirror.task.rollBack(kAnyCondition);
  const bool done = response == Condition::normal;
  require(done || (commit && wantsOutcome && response == Condition::rolledBack));
  if (!wantsOutcome) return {inEbcdic(verb), Sequel::end};
  return {inEbcdic(commit && done ? "COMMITTED " : "ROLLEDBACK"), staysOpen ? Sequel::nextRequest : Sequel::end};
}

Answer serveProbe() {
  constexpr Byte kFixed[] = {0x20, 0x00};
  return {encode({.group = Group::probe, .function = 0x04, .fixed = kFixed})};
}

Answer serve(Mirror& mirror, ConstBytes received) {
  Name<10> words{};
  stream::toAscii(bytesOf(words).first(copyBytes(bytesOf(words), received)));
  if (words.view().starts_with("SYNC") || words.view().starts_with("ROLL")) return serveSyncPoint(mirror, words);

  const std::optional<ShipRequest> request = parse(received);
  require(request.has_value());
  switch (request->group) {
    case Group::files: return serveFile(mirror, *request);
    case Group::intervals: return serveInterval(mirror, *request);
    case Group::queues: return serveQueue(mirror, *request);
    case Group::programs: return serveLink(mirror, *request);
    case Group::probe: return serveProbe();
  }
  throw Unservable{};
}

class Conversation {
 public:
  Conversation(Task& task, MirrorSession& session, const ConnectionEntry& partner, ProtocolRequest& buffer)
      : task_(task), session_(session), buffer_(buffer), mirror_(task, partner) {}

  void hold() {
    try {
      require(mirror_.isReady());
      identifyUser();
      while (hasMoreToServe() && serveOne()) {
      }
    } catch (const Unservable&) {
      return abort(kAbendSessionLost, partnerHasEnded());
    }
    if (!partnerHasEnded() && !tell(ConversationAction::sendLast) && partnerHasEnded()) {
      return abort(kAbendSessionLost, true);
    }
    endSession();
  }

 private:
  [[nodiscard]] bool partnerHasEnded() const { return buffer_.state == ConversationState::reset; }

  // A request that came with the partner's end still counts: were it a rollback, the task's end would commit instead.
  [[nodiscard]] bool hasMoreToServe() const { return !partnerHasEnded() || buffer_.dataLength != 0; }

  void identifyUser() {
    constexpr char kEbcdicBlank = 0x40;
    Name<8> user(buffer_.userId);
    Name<8> password(buffer_.password);
    ShipUserRecord* const record = mirror_.block.terminal.get();
    if (record != nullptr && (password.isAll('\0') || password.isBlank())) password = Name<8>::filled(kEbcdicBlank);
    mirror_.fromPartner(bytesOf(user));
    mirror_.fromPartner(bytesOf(password));

    const LinkType link = mirror_.partner.linkType;
    if (record != nullptr) {
      record->netName = mirror_.partner.netName;
      record->userId = user;
      record->password = password;
    } else if (link == LinkType::netbiosNative || link == LinkType::tcpAlternate) {
      const bool signedOn = task_.signOn(user, password, kAnyCondition) == Condition::normal;
      require(signedOn || user.empty());
      if (signedOn) session_.signOn = MirrorSession::kSignedOn;
    }
  }

  // False when the reply in the buffer is the last, or nobody is left to take it.
  bool serveOne() {
    if (buffer_.dataLength == 0) {
      require(buffer_.state == ConversationState::receive);
      converse(ConversationAction::receive);
    }
    const Answer answer = serve(mirror_, buffer_.data());
    if (answer.sequel == Sequel::failedStart) abort(kAbendStartFailed, true);
    require(answer.reply.size() <= buffer_.dataArea().size());
    buffer_.dataLength = static_cast<std::uint32_t>(copyBytes(buffer_.dataArea(), answer.reply));
    if (answer.sequel == Sequel::end || partnerHasEnded()) return false;

    // Strict turn-taking on a 'B' link leaves no way to keep silent.
    const bool silent = answer.sequel == Sequel::nextRequestUnanswered && mirror_.partner.linkType != LinkType::netbios;
    converse(silent ? ConversationAction::receive : ConversationAction::exchange);
    return true;
  }

  // The partner hears of a failure, so none of its uncommitted work may last.
  void abort(Name<4> abendCode, bool abends) {
    if (!partnerHasEnded()) {
      buffer_.dataLength = 0;
      tell(ConversationAction::abort);
    }
    if (!abends) task_.rollBack(kAnyCondition);
    endSession();
    if (abends) task_.abend(abendCode);
  }

  // An exchange whose failure changes nothing more.
  bool tell(ConversationAction action) {
    try {
      converse(action);
      return true;
    } catch (const Unservable&) {
      return false;
    }
  }

  void converse(ConversationAction action) {
    buffer_.action = action;
    dump("SEND");
    const std::uint32_t result = _QrnInvokeProtocol(mirror_.partner, &buffer_, &task_.taskArea(), &buffer_);
    if (result != 0) mirror_.trace.force(trace_class::kFailure, "28M03", result, task_.terminalId());
    dump("RECV");
    require(result == 0);
  }

  void dump(Name<4> code) {
    const LinkType link = mirror_.partner.linkType;
    if (task_.globalArea().mirrorDumps != BufferDumps::on) return;
    if (link != LinkType::netbios && link != LinkType::netbiosNative) return;

    std::vector<Byte> copy = copyOf(buffer_.whole().first(sizeof buffer_ + buffer_.data().size()));
    reinterpret_cast<ProtocolRequest*>(copy.data())->password = Name<10>::blank();
    ShippedCommand command;
    command.operand(1, 'O', copy);
    mirror_.block.firstId() = code;
    mirror_.block.fullword = static_cast<std::int32_t>(copy.size());
    mirror_.run(Command::dump, command, Point::dump);
  }

  void endSession() {
    if (session_.signOn == MirrorSession::kSignedOn) task_.signOff(kAnyCondition);
    SvcRequest release = serviceRequest(svc::kReleaseSession, session_.id);
    release.operand = mirror_.block.facilityToken;
    callService(task_.taskArea(), release);
  }

  Task& task_;
  MirrorSession& session_;
  ProtocolRequest& buffer_;
  Mirror mirror_;
};

void reflect(Task& task) {
  QrnTaskArea& area = task.taskArea();
  const Tracer trace(area);
  trace.point(trace_class::kModuleEntry, "28M01", area.processId, task.terminalId());

  SvcRequest locate = serviceRequest(svc::kLocateFacility, task.terminalId());
  if (callService(area, locate) != SvcResult::done) task.abend(kAbendSessionLost);
  if (locate.state != SvcRequest::kSessionReady) task.abend(kAbendSessionNotReady);
  MirrorSession* const session = locate.answer.as<MirrorSession>().get();
  const ConnectionEntry* const partner = session != nullptr ? session->connection.get() : nullptr;
  ProtocolRequest* const buffer = session != nullptr ? wholeBuffer(session->buffer) : nullptr;
  if (partner == nullptr || buffer == nullptr) task.abend(kAbendSessionLost);

  Conversation(task, *session, *partner, *buffer).hold();
  trace.point(trace_class::kModuleExit, "28M02", area.processId, task.terminalId());
}

}  // namespace
}  // namespace kova::ship

extern "C" std::int32_t SHIPSERV(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, kova::ship::reflect);
}
