// VIDONLY asks the monitor to release its terminal, which must be a local 3270 video terminal.
#include "common/message_request.h"
#include "common/service_request.h"
#include "common/terminal_entry.h"
#include "common/trace.h"
#include "resdef/command/task.h"

namespace kova {
namespace {

using command::Task;

constexpr MessageId kNotVideo = "QRN1655E";
constexpr std::string_view kRefused = "QRN1627E This transaction can only be run on a 3270 Video Terminal";

void release(Task& task) {
  const Tracer trace(task.taskArea());
  trace.point(trace_class::kEntry, "16E01", kBlankTraceWord, kBlankTraceWord);
  SvcRequest request = serviceRequest(svc::kActForTerminal, task.terminalId());
  request.operand = task.block().facilityToken;
  // A failed request is reported on the queue CSMT, not on the terminal. Control then goes on to
  // the exit trace point, so entry and exit stay paired.
  if (callService(task.taskArea(), request) != SvcResult::done) task.writeTransient("CSMT", kRefused);
  trace.point(trace_class::kExit, "16E02", task.terminalId(), kBlankTraceWord);
}

void refuse(Task& task) {
  MessageRequest message = messageRequest(kNotVideo);
  task.fetchMessage(message);
  // If the message cannot be fetched, the operator still gets its identifier, with no text.
  task.send(message.succeeded() ? message.reply : MessageRecord{kNotVideo, ""});
}

}  // namespace

extern "C" std::int32_t VIDONLY(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](Task& task) {
    // A task without a terminal does nothing, since there is nothing to release and nowhere to
    // send a refusal. The pointer test guards both branches of the choice below.
    if (const TerminalEntry* terminal = task.block().terminal.get())
      isLocalVideo(*terminal) ? release(task) : refuse(task);
  });
}

}  // namespace kova
