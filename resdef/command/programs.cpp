// Program control: LINK, XCTL, RETURN and ABEND.
#include "resdef/command/descriptors.h"
#include "resdef/command/labels.h"
#include "resdef/command/stub.h"
#include "resdef/command/task.h"

namespace kova::command {
namespace {

// The columns that go with a COMMAREA, the first and the seventh, are blank in kLink, kTransfer
// and kReturnTo, so withCommarea can add them to each of the three without a clash.
constexpr Descriptor kLink = "         P  X   ";
constexpr Descriptor kLinkDone = "         P  XC  ";
constexpr Descriptor kTransfer = "         P      ";
constexpr Descriptor kReturnTo = "          T     ";
constexpr Descriptor kCommarea = "C     L         ";
constexpr Descriptor kAbendWithCode = "      A         ";
constexpr Descriptor kHandleAbend = "      A  L      ";
constexpr Descriptor kCancelAbendHandler = "      A  C      ";

Descriptor withCommarea(Descriptor options, ConstBytes commarea) {
  addOption(options, !commarea.empty(), kCommarea);
  return options;
}

}  // namespace

// A LINK takes several calls to the monitor, with the program's run in between. runLinked makes
// the inner ones, dispatch acts on the label they leave, and a second LINK closes the protocol.
// `loan` has to last until that closing call, which passes `address` again.
Condition Task::link(Name<8> program, Out commarea, Accept accept) {
  prepare(accept);
  const Loan loan = commarea.empty() ? Loan() : Loan(commarea);
  const Far<> address = commarea.empty() ? blockLoan_.address() : loan.address();
  Descriptor options = withCommarea(kLink, commarea);
  if (accept.isAny()) options[kNoHandlePosition] = 'N';

  block_.name = program;
  block_.length = lengthOperand(commarea);
  block_.options = options;
  if (!runLinked(address)) end();

  // The closing LINK only marks the end of the protocol, so its own response says nothing.
  const Condition outcome = dispatch(accept);
  // The linked program ran with this same block, so the name and length are set again.
  block_.name = program;
  block_.length = lengthOperand(commarea);
  const Condition closing =
      issue(Command::link, options, {address}, outcome == Condition::normal ? accept : kAnyCondition);
  return outcome == Condition::normal ? closing : outcome;
}

// Each round asks the monitor for an entry point, runs it and reports that it is done. FN_RELINK
// starts another round with the COMMAREA address left in p0. True means that the caller goes on to
// dispatch, even after a failure.
bool Task::runLinked(Far<> commarea) {
  for (;; commarea = block_.p0) {
    FarCode<ProgramEntry> entry = nullptr;
    callAs(plainCode(Command::linkCall), {bytesOf(entry), commarea});
    if (block_.label != 0) {
      if (block_.p0 == kNothingToCall) block_.setBigEndianCount(FN_ENDTASK);
      return true;
    }
    if (block_.eibResp != Condition::normal) {
      block_.returnCode = static_cast<std::uint16_t>(block_.eibResp.value());
      return true;
    }
    if (block_.p0 == kNothingToCall) break;

    _QRNOUSSV(&entry, &block_, commarea.reach().data());
    block_.returnCode = block_.function;
    block_.options = kLinkDone;
    callAs(plainCode(Command::linkDone));
    // A label takes precedence: if one is set, the result is true even on FN_ENDTASK, and dispatch
    // decides.
    if (block_.function == FN_ENDTASK && block_.label == 0) return false;
    if (block_.function != FN_RELINK) break;
  }
  block_.returnCode = static_cast<std::uint16_t>(returnCode_);
  block_.setBigEndianCount(block_.function);
  return true;
}

Condition Task::transfer(Name<8> program, In commarea, Accept accept) {
  return endIfNormal(
      issueWithData(program, Command::xctl, withCommarea(kTransfer, commarea), commarea, {commarea}, accept));
}

Condition Task::returnTo(Name<4> transaction, In commarea, Accept accept) {
  prepare(accept);
  block_.nextTransaction = transaction;
  block_.length = lengthOperand(commarea);
  return endIfNormal(issue(Command::returnControl, withCommarea(kReturnTo, commarea), {commarea}, accept));
}

// Once ended_ is set, call() throws ProgramEnded, so a command after a successful XCTL or RETURN
// unwinds without reaching the monitor, and runProgram leaves out its own RETURN.
Condition Task::endIfNormal(Condition condition) {
  ended_ = condition == Condition::normal;
  return condition;
}

void Task::finish() {
  issue(Command::returnControl, Descriptor::blank());
  end();
}

void Task::abend(Name<4> code) {
  block_.secondId() = code;
  block_.options = kAbendWithCode;
  callAs(translatedCode(Command::abend));
  leaveAfterAbend();
}

// Catches AbendHandled alone. ProgramEnded, from finish() or from an abend that no handler took,
// passes through to runProgram.
bool Task::survives(const std::function<void()>& work) {
  // Written straight into the block: issue() gets no operands here, so _COBTMCS leaves the slots
  // as they are.
  block_.p4 = HandlePair{kAbendLabel, 0}.asSlot();
  issue(Command::handle, kHandleAbend);
  bool survived = true;
  try {
    work();
  } catch (const AbendHandled&) {
    survived = false;
  }
  // The caller may want the response that went with the abend.
  const Condition response = block_.eibResp;
  const auto responseCode = block_.eibRCode;
  // After a successful XCTL or RETURN in `work`, another command would throw ProgramEnded, so the
  // handler is then left alone.
  if (!ended_) issue(Command::handle, kCancelAbendHandler);
  block_.eibResp = response;
  block_.eibRCode = responseCode;
  return survived;
}

}  // namespace kova::command
