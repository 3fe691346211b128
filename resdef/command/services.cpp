// What a task asks about itself and its system, and what it asks of other tasks.
#include "common/cvda.h"
#include "common/global_area.h"
#include "common/message_request.h"
#include "common/task_area.h"
#include "resdef/command/descriptors.h"
#include "resdef/command/task.h"

namespace kova::command {
namespace {

constexpr Descriptor kAddressCsa = "   C            ";
constexpr Descriptor kTransaction = "         T      ";
constexpr Descriptor kStartData = "F1              ";
constexpr Descriptor kInterval = "  1             ";
constexpr Descriptor kRequestId = "     R          ";
constexpr Descriptor kTerminal = "      T         ";
constexpr Descriptor kCancel = "     R   T      ";
constexpr Descriptor kRetrieve = "IL              ";
constexpr Descriptor kWait = "        W       ";
constexpr Descriptor kResource = "R     L         ";
constexpr Descriptor kNoSuspend = "        N       ";
constexpr Descriptor kToLog = "           C    ";
constexpr Descriptor kSignOn = "UP              ";
constexpr Descriptor kTerminalAcquisition = "   A  T         ";

constexpr Name<4> kBadAddressAbend = "ASRA";

}  // namespace

// The first call issues a command and so overwrites options and operands in the block; make it
// before filling the block for something else. Later calls return the address kept in taskArea_. A
// null answer abends, so no null reference gets out.
QrnTaskArea& Task::taskArea() {
  if (taskArea_ == nullptr) {
    Far<QrnTaskArea> address = nullptr;
    block_.continuation = Continuation::last;
    issue(Command::address, kAddressCsa, {{}, {}, {}, bytesOf(address)});
    taskArea_ = address.get();
    if (taskArea_ == nullptr) abend(kBadAddressAbend);
  }
  return *taskArea_;
}

QrnGlobalArea& Task::globalArea() {
  QrnGlobalArea* const global = taskArea().global.get();
  if (global == nullptr) abend(kBadAddressAbend);
  return *global;
}

Condition Task::assign(AssignItem item, Out into, Accept accept) {
  prepare(accept);
  // The item code goes into the field where handle() puts its number of pairs, hence prepare()
  // first.
  block_.setBigEndianCount(static_cast<std::uint16_t>(item));
  block_.continuation = Continuation::last;
  return issue(Command::assign, Descriptor::blank(), {into}, accept);
}

// Without an interval or a request id, the block's field keeps what an earlier command left, and
// the descriptor column for it stays blank. With data and an interval only, columns 1, 2 and 3
// join column 10 of kTransaction.
Condition Task::start(Name<4> transaction, const Start& request, Accept accept) {
  prepare(accept);
  block_.firstId() = transaction;
  block_.secondId() = request.terminal.value_or(Name<4>::blank());
  block_.length = lengthOperand(request.data);
  if (request.requestId) block_.mapset = *request.requestId;
  if (request.interval) block_.setTimeOperand(*request.interval);

  Descriptor options = kTransaction;
  addOption(options, !request.data.empty(), kStartData);
  addOption(options, request.interval.has_value(), kInterval);
  addOption(options, request.requestId.has_value(), kRequestId);
  addOption(options, request.terminal.has_value(), kTerminal);
  return issue(Command::start, options, {request.data}, accept);
}

Condition Task::cancel(Name<4> transaction, Name<8> requestId, Accept accept) {
  // The same field in which start() passes the request id. It can be set ahead of issueFor because
  // handle() does not write it.
  block_.mapset = requestId;
  return issueFor(Name<8>(transaction), Command::cancel, kCancel, {}, accept);
}

Delivery Task::retrieve(Out into, bool wait, Accept accept) {
  Descriptor options = kRetrieve;
  addOption(options, wait, kWait);
  return readInto(Name<8>::blank(), Command::retrieve, options, into, {}, accept);
}

Condition Task::delay(Packed<4> interval, Accept accept) {
  prepare(accept);
  block_.setTimeOperand(interval);
  return issue(Command::delay, kInterval, {}, accept);
}

Condition Task::enqueue(In resource, bool wait, Accept accept) {
  Descriptor options = kResource;
  // The sense is inverted: waiting needs no option, and NOSUSPEND is added only when `wait` is
  // false.
  addOption(options, !wait, kNoSuspend);
  return issueWithData(Name<8>::blank(), Command::enqueue, options, resource, {resource}, accept);
}

// Describes the resource by bytes and length just as enqueue() does, so give it the same bytes
// that were enqueued.
Condition Task::dequeue(In resource, Accept accept) {
  return issueWithData(Name<8>::blank(), Command::dequeue, kResource, resource, {resource}, accept);
}

void Task::askTime() { issue(Command::askTime, Descriptor::blank()); }

// kAnyCondition keeps a failure from abending the task, so any response other than normal reads as
// not defined.
bool Task::transactionIsDefined(Name<4> transaction) {
  return issueFor(Name<8>(transaction), Command::inquireTransaction, kTransaction, {}, kAnyCondition) ==
         Condition::normal;
}

// Does the steps of issue() by hand, the NOHANDLE column included, so that the password can be
// blanked between the call and dispatch(), which may throw.
Condition Task::signOn(Name<8> user, Name<8> password, Accept accept) {
  prepare(accept);
  block_.name = user;
  block_.password = password;
  block_.options = kSignOn;
  if (accept.isAny()) block_.options[kNoHandlePosition] = 'N';
  callAs(translatedCode(Command::signOn));
  block_.password = Name<8>::blank();  // before an abend can dump the block
  return dispatch(accept);
}

Condition Task::signOff(Accept accept) {
  prepare(accept);
  return issue(Command::signOff, Descriptor::blank(), {}, accept);
}

Condition Task::releaseTerminal(Name<4> terminal, Accept accept) {
  prepare(accept);
  // A named local, because the monitor gets its address in the fourth slot and needs it until the
  // call returns.
  const Be<Cvda> state = Cvda::released;
  block_.secondId() = terminal;
  return issue(Command::setTerminal, kTerminalAcquisition, {{}, {}, {}, bytesOf(state)}, accept);
}

void Task::logMessage(const MessageRequest& request) {
  block_.options = kToLog;
  callAs(plainCode(Command::messageText), {bytesOf(request)});
  dispatch();
}

// The reply comes back in `request` itself, and the length tells the monitor how large that is.
void Task::fetchMessage(MessageRequest& request) {
  block_.options = Descriptor::blank();
  block_.length = sizeof request;
  callAs(plainCode(Command::messageText), {bytesOf(request)});
  dispatch();
}

}  // namespace kova::command
