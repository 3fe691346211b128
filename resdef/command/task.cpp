// The call of a command and the dispatch of its label.
#include "resdef/command/task.h"

#include <utility>

#include "resdef/command/descriptors.h"
#include "resdef/command/labels.h"
#include "resdef/command/stub.h"

namespace kova::command {
namespace {

constexpr Descriptor kHandleCondition = "      C         ";
constexpr Descriptor kHandleAid = "      1         ";
constexpr Descriptor kDefaultAbend = "      X         ";
constexpr Name<4> kUnknownConditionAbend = "AEY9";

// Label and number pairs, gathered without allocating.
class HandleList {
 public:
  // Room for 32 pairs; at() throws std::out_of_range on the next one instead of writing past the
  // array.
  void add(std::uint16_t label, std::uint16_t number) { pairs_.at(count_++) = {label, number}; }
  [[nodiscard]] std::span<const HandlePair> pairs() const { return {pairs_.data(), count_}; }

 private:
  std::array<HandlePair, 32> pairs_;
  std::size_t count_ = 0;
};

}  // namespace

std::int32_t runProgram(WJXEIBLK* block, void* commarea, const std::function<void(Task&)>& body,
                        const ProgramStart& start) {
  Task task(*block, commarea);
  // The program start lies inside the try as well, so an abend there also ends in the catch. The
  // value returned is the result of the last call of _COBTMCS, whether the body returned or was
  // unwound.
  try {
    task.begin(start);
    body(task);
    if (!task.ended_) task.issue(Command::returnControl, Descriptor::blank());
  } catch (const ProgramEnded&) {
    // The monitor already knows why.
  }
  return task.returnCode_;
}

// A null COMMAREA counts as empty whatever length the block gives. The loans held as members last
// as long as the task, so the addresses given at program start hold while the body runs.
Task::Task(WJXEIBLK& block, void* commarea)
    : block_(block),
      commarea_(static_cast<Byte*>(commarea), commarea == nullptr ? 0 : block.eibCALen.value()),
      blockLoan_(bytesOf(block)),
      workFieldLoan_(bytesOf(workField_)) {
  if (!commarea_.empty()) commareaLoan_ = Loan(commarea_);
}

void Task::begin(const ProgramStart& start) {
  if (!start.workingStorage.empty()) storageLoan_ = Loan(start.workingStorage);
  block_.programFlag = 'N';
  block_.statementNumber = {};
  block_.setBigEndianCount(start.value);
  callAs(plainCode(Command::programStart), {storageLoan_.address(), workFieldLoan_.address(), commareaLoan_.address()});
  dispatch();
}

// Each operand becomes an address as it stands, the address of lent bytes, or the block's own
// address if it has no bytes. The loans sit in a local array, so they last through the monitor's
// call and no longer. Five values are passed each time, but the count tells _COBTMCS how many to
// store.
void Task::call(std::span<const Operand> operands) {
  if (ended_) end();
  std::array<Loan, kOperandSlots> loans;
  std::array<std::uint32_t, kOperandSlots> slots{};
  for (std::size_t index = 0; index < operands.size(); ++index) {
    const Operand& operand = operands[index];
    if (operand.value) {
      slots.at(index) = operand.value->raw();
    } else if (operand.bytes.data() == nullptr) {
      slots.at(index) = blockLoan_.address().raw();
    } else {
      loans.at(index) = Loan(operand.bytes);
      slots.at(index) = loans[index].address().raw();
    }
  }
  returnCode_ =
      _COBTMCS(static_cast<unsigned>(1 + operands.size()), &block_, slots[0], slots[1], slots[2], slots[3], slots[4]);
}

void Task::callAs(std::uint16_t code, std::initializer_list<Operand> operands) {
  block_.function = code;
  call({operands.begin(), operands.size()});
}

Condition Task::issue(Command command, Descriptor options, std::initializer_list<Operand> operands,
                      const Accept& accept) {
  if (accept.isAny()) options[kNoHandlePosition] = 'N';
  block_.options = options;
  callAs(translatedCode(command), operands);
  return dispatch(accept);
}

Condition Task::issueInternal(Command function, std::initializer_list<Operand> operands) {
  block_.options = Descriptor::blank();
  block_.options[kNoHandlePosition] = 'N';
  callAs(plainCode(function), operands);
  return dispatch();
}

// Taking the label also clears it, so it cannot be acted on twice. With no label the condition
// goes back to the caller, whether or not `accept` lists it.
Condition Task::dispatch(const Accept& accept) {
  const Condition condition = block_.eibResp;
  const std::uint16_t label = std::exchange(block_.label, 0);
  if (label == 0) return condition;

  block_.function = label;
  if (label == kKeyLabel || (label == kConditionLabel && accept.covers(condition))) return condition;
  if (label == kAbendLabel) throw AbendHandled{};
  // Say one command accepted qIdErr and a later one accepts nothing. The HANDLE CONDITION of the
  // first still brings the second's qIdErr here with a label, and the task abends with that
  // condition's code.
  if (label == kConditionLabel) {
    // The label is left over from an earlier command; this one's caller does not expect the condition.
    const ConditionInfo* const info = findCondition(condition);
    abend(info != nullptr ? info->abendCode : kUnknownConditionAbend);
  }
  block_.options = kDefaultAbend;
  callAs(plainCode(Command::abend));
  leaveAfterAbend();
}

// With a handler from survives() in force, the abend comes back with its label and AbendHandled
// unwinds to there. Otherwise end() unwinds to runProgram.
void Task::leaveAfterAbend() {
  if (std::exchange(block_.label, 0) == kAbendLabel) throw AbendHandled{};
  end();
}

void Task::end() {
  ended_ = true;
  throw ProgramEnded{};
}

void Task::prepare(const Accept& accept) {
  HandleList fresh;
  for (const Condition condition : accept.listed()) {
    const ConditionInfo* const info = findCondition(condition);
    // A HANDLE stays in force for later commands, so handled_ lets each condition be sent once per
    // program. Duplicates in the list drop out the same way, and with nothing new no command is
    // issued.
    if (info == nullptr || handled_[info->handleNumber]) continue;
    handled_[info->handleNumber] = true;
    fresh.add(kConditionLabel, info->handleNumber);
  }
  handle(kHandleCondition, fresh.pairs());
}

void Task::handleKeys(std::initializer_list<Aid> keys) {
  HandleList list;
  for (const Aid key : keys) list.add(kKeyLabel, handleNumber(key));
  list.add(kKeyLabel, kAnyKeyHandleNumber);
  handle(kHandleAid, list.pairs());
}

// Sends at most five pairs per command: twelve go as 5, 5 and 2, marked more, more and last. They
// are written straight into the slots, which survive because issue() gets no operands.
void Task::handle(Descriptor options, std::span<const HandlePair> pairs) {
  while (!pairs.empty()) {
    const std::size_t count = std::min(pairs.size(), kOperandSlots);
    for (std::size_t index = 0; index < count; ++index) block_.slot(index) = pairs[index].asSlot();
    pairs = pairs.subspan(count);
    block_.setBigEndianCount(static_cast<std::uint16_t>(count));
    block_.continuation = pairs.empty() ? Continuation::last : Continuation::more;
    issue(Command::handle, options);
  }
}

Condition Task::issueFor(Name<8> name, Command command, Descriptor options, std::initializer_list<Operand> operands,
                         const Accept& accept) {
  prepare(accept);
  block_.name = name;
  return issue(command, options, operands, accept);
}

Condition Task::issueWithData(Name<8> name, Command command, Descriptor options, In data,
                              std::initializer_list<Operand> operands, const Accept& accept) {
  // Set before issueFor() calls prepare(), which may send HANDLE through the same block. handle()
  // writes slots, count, continuation and options but not the length; callers rely on the same for
  // mapset and cursor.
  block_.length = lengthOperand(data);
  return issueFor(name, command, options, operands, accept);
}

Delivery Task::readInto(Name<8> name, Command command, Descriptor options, Out into, Operand fourth,
                        const Accept& accept) {
  // Goes in as the room in `into`; after the call it holds the length that the monitor reported.
  Be16 length = lengthOperand(into);
  const Condition condition = issueFor(name, command, options, {into, bytesOf(length), {}, fourth}, accept);
  return delivery(condition, length);
}

}  // namespace kova::command
