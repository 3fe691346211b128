// The program that the APPC attach manager starts for an incoming conversation. It asks the monitor to start
// the transaction that will accept the conversation; when it cannot, it ends the conversation with a message.
#include <cstdio>

#include "client/timereq/timereq.h"
#include "common/global_area.h"
#include "common/ice_request.h"
#include "common/system_names.h"
#include "common/trace_access.h"
#include "intersys/qrnmgsof/qrnmgsof.h"
#include "platform/appc/error_log.h"
#include "platform/appc/verbs.h"
#include "terminal/stream/codes.h"

namespace kova {
namespace {

using namespace appc;

// A partner's routing transaction may come before this system has started, and is worth waiting for.
constexpr Name<4> kPatientTransaction = "CRSR";
// The two waiting loops share this one budget. The twelfth count ends the waiting without a sleep,
// so a run pauses at most 11 times, or 110 seconds in all.
constexpr int kAttempts = 12;
constexpr os::Milliseconds kPause{10'000};

constexpr MessageId kNoMonitor = "QRN6205E";
constexpr MessageId kStartRefused = "QRN6206E";

struct LogData {
  // Each length counts its own two bytes: `length` covers the whole struct, `textLength` the text
  // and itself, and `emptySubfield` is 2 because nothing follows its length.
  Be16 length = sizeof(LogData);
  Be16 id = kErrorLogVariable;
  Be16 emptySubfield = sizeof(Be16);
  Be16 textLength = sizeof(Be16) + sizeof(MessageRecord);
  MessageRecord text;
};

class Attacher {
 public:
  explicit Attacher(Name<4> transaction) : transaction_(transaction) {}

  // The return code of the last platform call.
  int run() {
    std::uint32_t result = attachGlobalArea();
    if (result == 0) {
      if (!awaitMonitor()) return 0;
      setUpTrace();
      result = requestStart();
    }
    if (result != 0) refuseConversation(result);
    trace_.point(trace_class::kModuleEntry, "28I02", result);
    return static_cast<int>(lastStatus_);
  }

 private:
  bool pauseForNextAttempt() {
    if (++attempts_ == kAttempts) return false;
    os::sleep(kPause);
    return true;
  }

  // Only kPatientTransaction tries again; for another name the first failure is final. A
  // successful open stops the condition before pauseForNextAttempt, so it uses up no attempt that
  // awaitMonitor may need.
  std::uint32_t attachGlobalArea() {
    do {
      lastStatus_ = os::SharedBlock::open(kGlobalAreaName).moveTo(global_);
    } while (lastStatus_ != Status::ok && transaction_ == kPatientTransaction && pauseForNextAttempt());
    return codeOf(lastStatus_);
  }

  bool awaitMonitor() {
    while (global_.as<QrnGlobalArea>()->phase != MonitorPhase::ready) {
      if (!pauseForNextAttempt()) return false;
    }
    return true;
  }

  // Tracing is optional: if it cannot be set up, trace_ stays as constructed and the start is
  // still requested. A failed attach remains in lastStatus_, though, and becomes the return code
  // unless refuseConversation resets it.
  void setUpTrace() {
    QrnGlobalArea& global = *global_.as<QrnGlobalArea>();
    if (global.traceClassMask == 0) return;
    lastStatus_ = TraceAttachment::attach(transaction_).moveTo(attachment_);
    if (lastStatus_ != Status::ok) return;
    global.taskCounter = Packed<4>(global.taskCounter.value() + 1);
    trace_ = attachment_.tracer().numbered(global.taskCounter);
    trace_.point(trace_class::kModuleEntry, "28I01", transaction_, kBlankTraceWord);
  }

  // Zero means that the start was accepted. This program then leaves the conversation alone, so
  // that the started transaction can accept it.
  [[nodiscard]] std::uint32_t requestStart() const {
    IceRequest request{.reference = {transaction_},
                       .elementType = IceElementType::conversation,
                       .elementKind = IceElementKind::noTerminal,
                       .requestCode = IceRequestCode::add,
                       .subtype = IceSubtype::external};
    return _ICE_MANAGER(&request);
  }

  void refuseConversation(std::uint32_t result) {
    lastStatus_ = Status::ok;
    // The conversation must be taken before it can be ended, because the later verbs need the ids
    // that this one returns. If it fails there is nothing to end.
    ReceiveAllocate incoming{{Operation::receiveAllocate}, TpName(transaction_)};
    stream::toEbcdic(bytesOf(incoming.tpName));
    APPC(&incoming.header);
    trace_.pointWith(trace_class::kFailure, "28I03", bytesOf(incoming.header));
    if (incoming.header.primary != Primary::ok) return;

    Deallocate deallocate{.verb = {{Operation::deallocate}, incoming.tpId, incoming.conversationId},
                          .type = Deallocate::Type::abend};
    LogData logData{};
    // The loan lasts to the end of the function, so the address is still valid when the deallocate
    // verb uses it. Without a message line the conversation is ended all the same, with no log
    // data set here.
    const Loan loan(bytesOf(logData));
    if (const auto line = message_file::fetchLine(
            QRNMGSOF, messageRequest(global_ ? kStartRefused : kNoMonitor, std::to_string(result)))) {
      logData.text = *line;
      stream::toEbcdic(bytesOf(logData.text));
      deallocate.logLength = sizeof logData;
      deallocate.logData = loan.address();
    }
    APPC(&deallocate.verb.header);
    TpEnded ended{{Operation::tpEnded}, incoming.tpId};
    APPC(&ended.header);
  }

  Name<4> transaction_;
  int attempts_ = 0;
  Status lastStatus_ = Status::ok;
  // Members are destroyed in reverse order: the tracer goes before the attachment that it came
  // from, and both go before the global block.
  os::SharedBlock global_;
  TraceAttachment attachment_;
  Tracer trace_;
};

}  // namespace
}  // namespace kova

int main(int argc, char** argv) {
  if (argc == 2) return kova::Attacher(kova::Name<4>(argv[1])).run();
  std::fputs(
      "usage: attacher TRANSACTION\nThe APPC attach manager starts this program; there is no need to run it by hand.\n",
      stderr);
  return 2;
}
