// SIGNOUT, the transactions CESF and CSSF: signs the terminal's user off and, given LOGOFF, releases the
// terminal as well. Each sign-off is logged on the transient data queue CSCS.

#include "common/service_request.h"
#include "platform/base/text.h"
#include "resdef/command/assistance.h"
#include "terminal/stream/builder.h"

namespace kova::signout {
namespace {

using command::kAnyCondition;
using command::Task;

constexpr MessageId kSignedOff = "QRN2230I";
constexpr MessageId kBadOperand = "QRN2231E";
constexpr MessageId kSignedOffButKept = "QRN2232I";
constexpr MessageId kUseCesf = "QRN2235E";
constexpr MessageId kReleaseRefused = "QRN2239E";

constexpr Name<4> kOldTransaction = "CSSF";
constexpr Name<4> kLogQueue = "CSCS";
constexpr Name<4> kUnknownTerminalAbend = "ASFB";
constexpr Name<2> kStartedByInput = "TD";
constexpr Byte kReleasableTerminal = 2;

// An operand of LOGOFF on a terminal that may not be released still signs the user off. It has its
// own value so that signOff skips the release and says that the terminal was kept.
enum class Request { signOff, logOff, logOffUnreleasable };

struct SignoffLogRecord {
  Name<4> transaction;
  Name<2> gap;
  Name<6> operand;
  Reserved<8> unused;
  Name<4> terminal;
  Packed<4> date;
  Packed<4> time;
};
// The fields add up to 4 + 2 + 6 + 8 + 4 + 4 + 4 = 32 bytes. The queue is given the whole
// structure, so a changed field or any padding would alter the logged record.
static_assert(sizeof(SignoffLogRecord) == 32);

bool terminalIsReleasable(Task& task) {
  SvcRequest request = serviceRequest(svc::kLocateFacility, task.terminalId());
  // Any result but done ends the task here, so the state below is read only from a completed
  // answer.
  if (callService(task.taskArea(), request) != SvcResult::done) task.abend(kUnknownTerminalAbend);
  return request.state == kReleasableTerminal;
}

// The words that were typed, in upper case and one blank apart.
std::string receiveWords(Task& task) {
  constexpr std::size_t kAddressLength = 2;
  auto input = Name<30>::blank();
  task.receive(input, Condition::lengErr);

  std::string words;
  // All 30 positions are scanned. Those the input did not fill are still blank and collapse into
  // one trailing blank.
  for (std::size_t at = 0; at < input.size(); ++at) {
    // The order byte and the two address bytes after it are skipped: at moves on by 2 here and by
    // 1 in the loop header. They are screen positions, not typed text.
    if (input[at] == stream::order::kSetBufferAddress) {
      at += kAddressLength;
    } else if (input[at] != ' ' || !words.ends_with(' ')) {
      words += upperCase(input[at]);
    }
  }
  // Runs of blanks are already single, but one may remain at either end. Without trimming it, the
  // exact comparison with the transaction code in receiveRequest would fail.
  return std::string(trimmed(words));
}

void show(Task& task, MessageId id, std::string_view insert = {}) {
  task.send(command::linkMessage(task, id, insert).reply);
}

// Protected, so that the rest of the screen is a field in which the next transaction code can be typed.
void showOnLastRow(Task& task, MessageId id, unsigned rows, unsigned columns) {
  using namespace stream::attribute;
  const MessageRequest message = command::linkMessage(task, id);
  // If the message text cannot be obtained, its identifier is shown alone. On an 80-column row the
  // first attribute, 78 characters and the closing attribute fill the row exactly.
  const Name<78> text(message.succeeded() ? message.reply.line() : id.view());
  task.send(stream::Builder(columns).at(rows, 1).field(kProtected | kBright).text(text.view()).field(0).bytes());
}

// Nothing when the input is refused, which the operator has then been told.
std::optional<Request> receiveRequest(Task& task) {
  const bool releasable = terminalIsReleasable(task);
  const std::string words = receiveWords(task);
  Be16 rows{};
  Be16 columns{};
  if (task.assign(AssignItem::scrnHt, rows, kAnyCondition) != Condition::normal ||
      task.assign(AssignItem::scrnWd, columns, kAnyCondition) != Condition::normal) {
    return std::nullopt;
  }

  // Tested ahead of the transaction code, so CANCEL works under CSSF too. Other input under CSSF
  // gets only the advice to use CESF.
  if (words.starts_with("CANCEL")) return Request::signOff;
  if (task.transactionId() == kOldTransaction) {
    showOnLastRow(task, kUseCesf, rows, columns);
    return std::nullopt;
  }
  const std::string code(task.transactionId().text());
  if (words == code) return Request::signOff;
  // The single blank relies on receiveWords. "cesf   logoff" arrives as "CESF LOGOFF" and matches,
  // while "CESF LOG" is too short and is answered as a bad operand.
  if (words.starts_with(code + " LOGO")) return releasable ? Request::logOff : Request::logOffUnreleasable;
  show(task, kBadOperand, code);
  return std::nullopt;
}

void log(Task& task, Request request) {
  SignoffLogRecord record{.transaction = task.transactionId(),
                          .gap = "",
                          .operand = Name<6>(request == Request::signOff ? "" : "LOGOFF"),
                          .terminal = task.terminalId(),
                          .date = task.block().eibDate};
  task.askTime();
  // Read only now because askTime has just refreshed the time in the block.
  record.time = task.block().eibTime;
  task.writeTransient(kLogQueue, record);
}

void signOff(Task& task) {
  auto startCode = Name<2>::blank();
  task.assign(AssignItem::startCode, startCode, kAnyCondition);
  // Only a task started by terminal input has words to receive. Any other start is a plain
  // sign-off, as is a failed assign, which leaves the start code blank.
  const std::optional<Request> request = startCode == kStartedByInput ? receiveRequest(task) : Request::signOff;
  if (!request) return;

  task.signOff(kAnyCondition);
  // Logged before the release is tried, so the record shows what was asked for, even if the
  // terminal is then kept.
  log(task, *request);
  if (request == Request::logOff && task.releaseTerminal(task.terminalId(), kAnyCondition) != Condition::normal) {
    return show(task, kReleaseRefused);
  }
  show(task, request == Request::logOffUnreleasable ? kSignedOffButKept : kSignedOff);
}

}  // namespace

extern "C" std::int32_t SIGNOUT(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, signOff);
}

}  // namespace kova::signout
