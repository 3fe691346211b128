/*
 * Runs one APPC conversation from a request block that holds its ids, its action and its data. The
 * data follow a four-byte header of length and id, and a long record crosses the line in two
 * parts, which send splits and receiveRecord joins in place. The conversation's state decides
 * which verb is allowed next, so methods that find it in receive state may first take a status to
 * gain the turn to send. Buffers are lent as far addresses, and each loan must last until its verb
 * has returned. A conversation that startAndAllocate opened, or that was accepted elsewhere, is
 * closed by end, and endProgram then ends the program.
 */
#include "intersys/convhand/conversation.h"

#include <vector>

#include "terminal/stream/codes.h"

namespace kova::convhand {
namespace {

using namespace appc;
using State = ConversationState;

struct RecordHeader {
  Be16 length;  // with this header
  Be16 id;
};

// A record too long for one send goes in two; the first is as long as can be and has this bit in its length.
constexpr std::uint16_t kContinued = 0x8000;
// The largest length that leaves the top bit free for kContinued.
constexpr std::size_t kLongestSend = 0x7FFF;

constexpr Byte kEbcdicBlank = 0x40;

template <std::size_t N>
Name<N> inEbcdic(Name<N> text) {
  stream::toEbcdic(bytesOf(text));
  return text;
}

// What stands before the text in the log data of an error.
struct LogPrefix {
  Be16 totalLength;
  std::array<Byte, 13> structure = {0x12, 0xE1, 0x00, 0x2C, 0x03, 0x10, 0xF3, 0x15, 0x11, 0x04, 0x12, 0x00, 0x41};
  Name<10> productId = inEbcdic(Name<10>("KOVA"));
  Name<4> systemId;
  std::array<Byte, 3> levelPrefix = {kEbcdicBlank, 0x06, 0x03};
  Name<4> level = inEbcdic(Name<4>("0201"));
  std::array<Byte, 2> namePrefix = {0x0C, 0x0F};
  Name<10> productName = inEbcdic(Name<10>("KOVA"));
  Be16 textLength;  // with itself
};
// The prefix is sent byte for byte, so padding between its members would shift the later fields.
static_assert(sizeof(LogPrefix) == 50);

}  // namespace

TpName tpNameOf(ConstBytes start) {
  TpName name;
  copyPadded(bytesOf(name), start, kEbcdicBlank);
  return name;
}

ConversationVerb Conversation::verb(Operation operation) const {
  return {{operation}, block_->tpId, block_->conversationId};
}

Name<4> Conversation::partnerId() const {
  const ConnectionEntry* const connection = block_->connection.get();
  return connection != nullptr ? connection->sysId : Name<4>::blank();
}

// Starts at the header, not at the data, and runs to the end of the block.
Bytes Conversation::recordArea() const { return block_->whole().subspan(offsetof(ConvRequest, recordLength)); }

void Conversation::countStep() const {
  if (ConnectionEntry* const connection = block_->connection.get()) connection->stepCount += 1;
}

bool Conversation::saysAbend() const { return asText(block_->data()).starts_with(inEbcdic(Name<4>("ABND")).view()); }

Primary Conversation::startAndAllocate() {
  const ConnectionEntry* const connection = block_->connection.get();
  if (connection == nullptr) return Primary::parameterCheck;
  // The program must be started before the allocation, whose verb takes the program's id from the
  // block. Only the local program name is translated; the partner's is used as it stands.
  TpStarted start{{Operation::tpStarted}, connection->localLuAlias, {}, tpNameOf(bytesOf(inEbcdic(block_->tpName)))};
  if (const Primary code = issue(start); code != Primary::ok) return code;

  Allocate allocate{.verb = verb(Operation::allocate),
                    .partnerLu = connection->partnerName,
                    .modeName = connection->modeName,
                    .tpName = tpNameOf(bytesOf(block_->partnerTpName))};
  if (connection->security == AttachSecurity::verify) {
    allocate.security = Allocate::kProgramSecurity;
    allocate.userId = block_->userId;
    allocate.password = block_->password;
    std::ranges::replace(bytesOf(allocate.password), 0, kEbcdicBlank);
  }
  return issue(allocate);
}

ConvResult Conversation::send() {
  countStep();
  // The result is ignored on purpose: what counts is whether the turn has come, and the next line
  // tests that.
  if (isIn(State::receive)) receiveStatus();
  if (!isIn(State::send) || block_->dataLength > block_->dataArea().size()) return ConvResult::transferFailed;

  const Bytes record = recordArea().first(sizeof(RecordHeader) + block_->dataLength);
  const bool inTwoParts = record.size() > kLongestSend;
  block_->recordLength = static_cast<std::uint16_t>(inTwoParts ? kContinued | kLongestSend : record.size());
  bool sent = sendRecord(slice(record, 0, kLongestSend));
  if (sent && inTwoParts) {
    // With 40,000 data bytes the record is 40,004 long. The first part takes 32,767 bytes, 32,763
    // of them data. The second starts at offset 32,763 and has 7,241 bytes: a header and the other
    // 7,237 data bytes.
    const Bytes rest = record.subspan(kLongestSend - sizeof(RecordHeader));
    RecordHeader& header = *recordIn<RecordHeader>(rest);
    const RecordHeader covered = std::exchange(header, {static_cast<std::uint16_t>(rest.size()), block_->recordId});
    sent = sendRecord(rest);
    // The second header overwrote the last four data bytes of the first part, which had been sent
    // by then. They are put back even after a failure, so the caller's data stay intact.
    header = covered;
  }
  return sent ? ConvResult::done : ConvResult::transferFailed;
}

bool Conversation::sendRecord(ConstBytes record) {
  const Loan loan(record);
  SendData data{
      .verb = verb(Operation::sendData), .length = static_cast<std::uint16_t>(record.size()), .record = loan.address()};
  return issue(data) == Primary::ok;
}

// The verb holds the length in 16 bits, so the area must be shorter than 65,536 bytes.
ReceiveAndWait Conversation::receiveInto(Bytes area) {
  const Loan loan(area);
  ReceiveAndWait receive{.verb = verb(Operation::receiveAndWait),
                         .maxLength = static_cast<std::uint16_t>(area.size()),
                         .area = loan.address()};
  issue(receive);
  return receive;
}

// The empty area leaves no room for data, so this can only pick up a status or the turn to send. A
// normal end by the partner counts as success.
ConvResult Conversation::receiveStatus() {
  const Primary code = receiveInto(recordArea().first(0)).verb.header.primary;
  if (isDeallocateAbend(code)) lookUpErrorText(*block_);
  return code == Primary::ok || code == Primary::deallocateNormal ? ConvResult::done : ConvResult::transferFailed;
}

ConvResult Conversation::receive() {
  countStep();
  const ConvResult result = receiveRecord();
  if (result != ConvResult::done) return result;
  // Fewer than four data bytes change the flag only if it is still kFresh; otherwise it keeps what
  // an earlier record set.
  if (block_->dataLength >= 4) {
    block_->flag = block_->recordId == kShippedRecordId ? kShippedRecord : kUserRecord;
  } else if (block_->flag == kFresh) {
    block_->flag = kShortRecord;
  }
  const bool wantsTurn = block_->action == ConversationAction::exchange || block_->action == ConversationAction::blank;
  return wantsTurn && isIn(State::receive) ? receiveStatus() : ConvResult::done;
}

// The partner's length fields are believed only as far as they agree with what arrived.
ConvResult Conversation::receiveRecord() {
  // Stays 0 on each early return, so a failed or empty receive never shows a partial length.
  block_->dataLength = 0;
  std::size_t taken = 0;
  for (bool isFirst = true;; isFirst = false) {
    // A second part's header lands on the last four bytes of the first.
    const Bytes area = recordArea().subspan(taken);
    RecordHeader& header = *recordIn<RecordHeader>(area);
    const RecordHeader covered = header;
    const ReceiveAndWait got = receiveInto(area);
    // The first header stays in the block as the record's own. The second is taken out and the
    // four data bytes beneath it are restored, before any check can return.
    const std::uint16_t stated = isFirst ? header.length : std::exchange(header, covered).length;
    receivedLength_ = got.length;

    if (const Primary code = got.verb.header.primary; code != Primary::ok) return receiveFailure(code);
    if (got.what == Received::partOfRecord) {
      trace_.point(trace_class::kFailure, "62B03", stated, partnerId());
      return ConvResult::recordTooLong;
    }
    // With fewer than two bytes received, the length field still holds old contents, so its top
    // bit means nothing. A single part of up to four bytes carries no data and counts as an empty
    // record.
    const bool continues = got.length >= sizeof(Be16) && (stated & kContinued) != 0;
    if (isFirst && !continues && got.length <= sizeof(RecordHeader)) return ConvResult::done;
    // The stated length must match what arrived exactly, and a second part may not announce a
    // third.
    if ((stated & ~kContinued) != got.length || got.length < sizeof(RecordHeader) || (continues && !isFirst)) {
      return ConvResult::transferFailed;
    }
    taken += got.length - sizeof(RecordHeader);
    if (!continues) break;
  }
  block_->dataLength = static_cast<std::uint32_t>(taken);
  return ConvResult::done;
}

ConvResult Conversation::receiveFailure(Primary code) {
  if (code == Primary::deallocateNormal) return ConvResult::done;
  if (code == Primary::allocationError) {
    return secondary_ == Secondary::securityNotValid ? ConvResult::securityRefused : ConvResult::failed;
  }
  if (isDeallocateAbend(code) || isPartnerError(code)) {
    lookUpErrorText(*block_);
    return ConvResult::partnerError;
  }
  // kFresh lasts until a receive succeeds, so this tells a conversation that never delivered
  // anything from one that broke off later.
  return block_->flag == kFresh ? ConvResult::failed : ConvResult::transferFailed;
}

ConvResult Conversation::confirm() {
  ConversationVerb confirmed = verb(Operation::confirmed);
  if (issue(confirmed) != Primary::ok) return ConvResult::transferFailed;
  return isIn(State::receive) ? receiveStatus() : ConvResult::done;
}

ConvResult Conversation::end() {
  const bool abnormally = block_->action == ConversationAction::abort || saysAbend();
  // An abnormal end does not wait for the partner. Otherwise the partner may pass the turn or end
  // the conversation itself, and in the latter case nothing is left to deallocate.
  if (isIn(State::receive) && !abnormally) receiveStatus();
  if (isIn(State::reset)) return ConvResult::done;
  Deallocate deallocate{.verb = verb(Operation::deallocate),
                        .type = abnormally || isIn(State::receive) ? Deallocate::Type::abend : Deallocate::Type::flush};
  return issue(deallocate) == Primary::ok ? ConvResult::done : ConvResult::transferFailed;
}

void Conversation::endProgram() {
  TpEnded ended{{Operation::tpEnded}, block_->tpId};
  issue(ended);
}

// The text must already be in EBCDIC. For 30 bytes of it the total length is 80 and the text
// length 32.
std::string Conversation::logDataFor(std::string_view text) const {
  const LogPrefix prefix{.totalLength = static_cast<std::uint16_t>(sizeof(LogPrefix) + text.size()),
                         .systemId = inEbcdic(partnerId()),
                         .textLength = static_cast<std::uint16_t>(sizeof(Be16) + text.size())};
  return std::string(asText(bytesOf(prefix))).append(text);
}

ConvResult Conversation::sendError(std::string text) {
  std::vector<Byte> unwanted(kLongestSend);
  // Discards what the partner still sends until the turn comes. An error reported by the partner
  // does not stop this, but another failure does.
  while (isIn(State::receive)) {
    const Primary code = receiveInto(unwanted).verb.header.primary;
    if (code != Primary::ok && !isPartnerError(code)) break;
  }
  if (!isIn(State::send) && !isIn(State::confirmSend)) return ConvResult::transferFailed;

  // Cuts the text to 32,717 bytes at most, so that with the 50-byte prefix the log data stay
  // within kLongestSend.
  text.resize(std::min(text.size(), kLongestSend - sizeof(LogPrefix)));
  const std::string logData = logDataFor(text);
  const Loan loan(asBytes(logData));
  SendError error{.verb = verb(Operation::sendError),
                  .logLength = static_cast<std::uint16_t>(logData.size()),
                  .logData = loan.address()};
  return issue(error) == Primary::ok ? end() : ConvResult::transferFailed;
}

}  // namespace kova::convhand
