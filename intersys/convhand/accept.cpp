// Accepting a conversation that a partner has allocated.
#include "common/command_block.h"
#include "common/global_area.h"
#include "common/service_request.h"
#include "common/task_area.h"
#include "intersys/convhand/conversation.h"
#include "intersys/qrnmgsof/qrnmgsof.h"
#include "platform/files/module.h"
#include "terminal/stream/codes.h"

namespace kova::convhand {
namespace {

using namespace appc;

constexpr MessageId kUnknownPartner = "QRN6201E";
constexpr MessageId kMonitorBusy = "QRN6203E";
// This limits the wait of one busy round, not the whole attach: a round whose event is posted in
// time leads to a new request with a new limit.
constexpr os::Milliseconds kBusyLimit{5000};

// The module is loaded for this one call and goes on return, so the line is handed back by value.
// A module that does not load, a missing entry and a missing message all give an empty result.
std::optional<MessageRecord> fetchLine(MessageId id) {
  os::Module module;
  if (module.load(message_file::kServiceName) != Status::ok) return std::nullopt;
  auto* const service = module.entry<message_file::Service>(message_file::kServiceName);
  return service == nullptr ? std::nullopt : message_file::fetchLine(*service, messageRequest(id));
}

class Acceptance {
 public:
  Acceptance(Conversation& conversation, QrnTaskArea& taskArea)
      : conversation_(conversation), caller_(conversation.block()), area_(taskArea), trace_(conversation.trace()) {}

  ConvResult run() {
    // The name is only padded, not translated, so the caller's block must already hold it in
    // EBCDIC.
    incoming_ = {{Operation::receiveAllocate}, tpNameOf(bytesOf(caller_.partnerTpName))};
    if (conversation_.issue(incoming_) != Primary::ok) return ConvResult::notAttached;

    SvcRequest locate = serviceRequest(svc::kLocatePartnerLu, incoming_.partnerLu);
    const Far<ConnectionEntry> partner =
        callService(area_, locate) == SvcResult::done ? locate.answer.as<ConnectionEntry>() : nullptr;
    if (partner.get() == nullptr) {
      trace_.pointWith(trace_class::kFailure, "62B07", bytesOf(incoming_.partnerLu));
      return refuse(kUnknownPartner, ConvResult::failed);
    }
    return completeNames(*partner.get()) ? attach(partner) : abandon(ConvResult::failed);
  }

 private:
  bool completeNames(ConnectionEntry& partner) {
    return completeName(LuNameRequest::Function::localLu, partner.localLuAlias, partner.localLuName) &&
           completeName(LuNameRequest::Function::partnerLu, partner.partnerName, partner.netName);
  }

  // A name that is all zero bytes has not been looked up yet. The answer is stored in the
  // connection entry itself, so later conversations with it skip the lookup; a failed lookup
  // leaves the zeros and is tried again next time.
  bool completeName(LuNameRequest::Function function, Name<8> alias, Name<8>& name) {
    if (!name.isAll('\0')) return true;
    LuNameEntry* const entry = area_.luNameEntry.get();
    if (entry == nullptr) return false;
    LuNameRequest request{function, alias};
    entry(&area_, &request);
    if (request.result == 0) name = request.name;
    return request.result == 0;
  }

  ConvResult attach(Far<ConnectionEntry> partner) {
    const QrnGlobalArea* const global = area_.global.get();
    const WJXEIBLK* const task = area_.currentTask.get();
    if (global == nullptr || task == nullptr) return abandon(ConvResult::notAttached);

    SvcRequest request{};
    do {
      // The request is built anew in each round, because the service leaves its result, answer and
      // event in it.
      request = serviceRequest(svc::kAttachConversation, partner.get()->sysId);
      request.operand = task->facilityToken;
      request.patience = SvcRequest::Patience::wait;
      if (callService(area_, request) == SvcResult::busy &&
          os::Event(request.retryEvent).wait(kBusyLimit) != Status::ok) {
        trace_.point(trace_class::kFailure, "62B08", caller_.partnerTpName, partner.get()->sysId);
        return refuse(kMonitorBusy, ConvResult::notAttached);
      }
    } while (request.result == SvcResult::busy && !global->isStopping());

    MirrorSession* const session = request.answer.as<MirrorSession>().get();
    const bool attached =
        request.result == SvcResult::done && session != nullptr && wholeBuffer(session->buffer) != nullptr;
    // A session is used only if its whole buffer can be reached and the monitor is not stopping. A
    // stop during the busy loop leaves the result at busy, which ends here as notAttached; only an
    // outright refusal gives failed.
    if (attached && !global->isStopping()) return handOver(*session, partner);
    return abandon(request.result == SvcResult::refused ? ConvResult::failed : ConvResult::notAttached);
  }

  ConvResult handOver(MirrorSession& session, Far<ConnectionEntry> partner) {
    ConvRequest& block = *session.buffer.get();
    // The type is set first because continueOn copies it to the session's block. From continueOn
    // on, the conversation works in that block, while caller_ still refers to the caller's own.
    caller_.type = ConvRequest::kAttached;
    session.syncLevel = incoming_.syncLevel == 0 ? '0' : '1';
    continueOn(block);
    block.sessionId = session.id;
    block.connection = partner;
    block.partnerTpName = caller_.partnerTpName;
    block.userId = incoming_.userId;
    // The caller gets the address of the session's buffer through its connection field, whatever
    // that field's declared type says.
    caller_.connection = session.buffer.as<ConnectionEntry>();

    const ConvResult result = conversation_.receive();
    if (result != ConvResult::done) return result;
    const bool shipped = block.recordId == kShippedRecordId;
    session.recordForm = shipped ? '\0' : 'D';
    if (!shipped) {
      block.recordLengthHigh = 0;
      // The four header bytes do not count: 120 received bytes give 116. With 3 the difference is
      // -1, which the cast would turn into 65535, so it is held at 0.
      block.recordLength = static_cast<std::uint16_t>(std::max(conversation_.receivedLength() - 4, 0));
    }
    return result;
  }

  // The ids must be in the new block before moveTo, since each later verb takes them from the
  // block in use.
  void continueOn(ConvRequest& block) {
    block.type = caller_.type;
    block.state = caller_.state;
    block.action = caller_.action;
    block.flag = caller_.flag;
    block.tpId = incoming_.tpId;
    block.conversationId = incoming_.conversationId;
    block.logPosition = caller_.logPosition;
    conversation_.moveTo(block);
  }

  // Tells the partner why, from the monitor's spare block. No conversation is left open if that fails.
  ConvResult refuse(MessageId id, ConvResult result) {
    const QrnGlobalArea* const global = area_.global.get();
    // Without a spare block or a global area, the error goes out from the block that the
    // conversation already has.
    if (ConvRequest* const spare = area_.spareRequest.get(); spare != nullptr && global != nullptr) {
      *spare = {};
      copyBytes(bytesOf(*spare), bytesOf(global->spareRequestSeed));
      continueOn(*spare);
    }
    if (std::optional<MessageRecord> line = fetchLine(id)) {
      // sendError passes the text on unchanged, so it has to be in EBCDIC by now. If no line can
      // be fetched, the partner sees only the abnormal end.
      stream::toEbcdic(bytesOf(*line));
      conversation_.sendError(std::string(line->line()));
    }
    return abandon(result);
  }

  ConvResult abandon(ConvResult result) {
    // The action must be set before end() is called, which reads it to skip the wait for the
    // partner and to choose an abnormal deallocation. It is set in the block in use, which may no
    // longer be the caller's. After a refusal that has already ended the conversation, end() finds
    // the reset state and issues nothing.
    conversation_.block().action = ConversationAction::abort;
    conversation_.end();
    return result;
  }

  Conversation& conversation_;
  ConvRequest& caller_;
  QrnTaskArea& area_;
  const Tracer trace_;
  ReceiveAllocate incoming_{};
};

}  // namespace

ConvResult acceptConversation(Conversation& conversation, QrnTaskArea& taskArea) {
  return Acceptance(conversation, taskArea).run();
}

}  // namespace kova::convhand
