// The steps of an APPC conversation, each of which keeps the state in the request block up to date.
// Lives for one call of CONVHAND, on the caller's thread.
#pragma once

#include "common/terminal_entry.h"
#include "common/trace.h"
#include "intersys/convhand/convhand.h"

namespace kova::convhand {

// What the flag letter of the block says of the last step.
inline constexpr char kFresh = 'R';
inline constexpr char kPartnerWantsToSend = 'S';
inline constexpr char kShortRecord = 'N';
inline constexpr char kShippedRecord = 'F';
inline constexpr char kUserRecord = 'U';

inline constexpr std::uint16_t kShippedRecordId = 0x12F2;

class Conversation {
 public:
  Conversation(ConvRequest& block, const Tracer& trace) : block_(&block), trace_(trace) {}

  [[nodiscard]] ConvRequest& block() const { return *block_; }
  [[nodiscard]] const Tracer& trace() const { return trace_; }
  [[nodiscard]] bool isIn(ConversationState state) const { return block_->state == state; }

  // The following steps work on another block.
  void moveTo(ConvRequest& block) { block_ = &block; }

  // Of the last verb.
  [[nodiscard]] appc::Secondary secondary() const { return secondary_; }
  [[nodiscard]] std::uint16_t receivedLength() const { return receivedLength_; }

  appc::Primary execute(appc::Vcb& vcb);

  template <Record Verb>
  appc::Primary issue(Verb& verb) {
    appc::Vcb vcb{};
    vcb.as<Verb>() = verb;
    const appc::Primary code = execute(vcb);
    verb = vcb.as<Verb>();
    return code;
  }

  appc::Primary startAndAllocate();
  ConvResult send();
  ConvResult receive();
  ConvResult receiveStatus();
  ConvResult confirm();
  ConvResult end();
  void endProgram();

  // Takes what the partner still sends, reports an error with this EBCDIC text, and ends the conversation.
  ConvResult sendError(std::string text);

  // Whether the data says that the task has ended abnormally.
  [[nodiscard]] bool saysAbend() const;

 private:
  [[nodiscard]] appc::ConversationVerb verb(appc::Operation operation) const;
  [[nodiscard]] Name<4> partnerId() const;
  [[nodiscard]] Bytes recordArea() const;
  [[nodiscard]] std::string logDataFor(std::string_view text) const;
  void countStep() const;
  void noteSuccess(appc::Vcb& vcb);
  void noteFailure(appc::Vcb& vcb);
  bool sendRecord(ConstBytes record);
  appc::ReceiveAndWait receiveInto(Bytes area);
  ConvResult receiveRecord();
  ConvResult receiveFailure(appc::Primary code);

  ConvRequest* block_;
  Tracer trace_;
  appc::Secondary secondary_{};
  std::uint16_t receivedLength_ = 0;
};

// A transaction program's name as APPC wants it, from its first characters in EBCDIC.
appc::TpName tpNameOf(ConstBytes start);

// Notes in the block how far the error log reaches as its conversation begins.
void markErrorLog(ConvRequest& block);

// Puts the text that the partner sent with its error into the block, as orders for a screen. The log is shared
// by every conversation, so only an entry written for the block's own conversation after its mark is taken, and
// each only once; an entry that names no conversation, only after the mark.
void lookUpErrorText(ConvRequest& block);

// Accepts an incoming conversation, hands it to a new task, and receives its first record for that task.
ConvResult acceptConversation(Conversation& conversation, QrnTaskArea& taskArea);

// The programs that this process has started, so that none is left behind when it ends.
void rememberProgram(std::uint32_t conversationId, const appc::TpId& tpId);
void forgetProgram(std::uint32_t conversationId);

}  // namespace kova::convhand
