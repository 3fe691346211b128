#include "cmdtools/cmdintrp/runner.h"

#include <tuple>

#include "cmdtools/cmdcheck/option_lists.h"
#include "cmdtools/cmdintrp/operands.h"
#include "cmdtools/cmdprep/cmdprep.h"
#include "common/display/display.h"

namespace kova::interp {
namespace {

using command::Task;

constexpr std::size_t kLinkProtocolPosition = 13;
constexpr std::size_t kResponseDigits = 10;

bool usesTerminal(Command number) {
  return number == Command::converse || number == Command::issue || number == Command::send ||
         number == Command::receive || number == Command::link;
}

// The ways in which a command is issued. Each leaves the response and the label in the block.
class Issuer {
 public:
  Issuer(Task& task, ParsedCommand& command) : task_(task), command_(command) {
    for (Argument& argument : command.arguments) {
      if (argument.option.field == Field::item) items_.push_back(&argument);
    }
  }

  void issue() {
    operands_ = prepareBlock(block_, command_);
    switch (command_.number) {
      case Command::link: return link();
      case Command::dump: return dump();
      case Command::inquireTerminal: return throughGateway();
      case Command::address: return inGroupsOf(1, &Issuer::placeArea);
      case Command::assign: return inGroupsOf(1, &Issuer::placeAssignItem);
      case Command::handle: return inGroupsOf(kOperandSlots, &Issuer::placeHandlePair);
      case Command::formatTime:
      case Command::inquireTdQueue: return inGroupsOf(kOperandSlots, &Issuer::placeMarkedItem);
      default: return task_.call(operands_);
    }
  }

  [[nodiscard]] bool linkedProgramAbended() const { return linkedProgramAbended_; }

 private:
  using Placing = void (Issuer::*)(Argument& item, std::size_t index);

  // One call for each group of items, until one fails.
  void inGroupsOf(std::size_t size, Placing place) {
    const Operands common = operands_;
    Descriptor descriptor = command_.descriptor();
    std::span rest(items_);
    do {
      operands_ = common;
      block_.options = descriptor;
      for (std::size_t index = 0; index < size && !rest.empty(); ++index, rest = rest.subspan(1)) {
        (this->*place)(*rest.front(), index);
      }
      block_.continuation = rest.empty() ? Continuation::last : Continuation::more;
      task_.call(operands_);
      // The further calls ask about the resource that a browse has just reached.
      descriptor[kBrowsePosition - 1] = ' ';
    } while (!rest.empty() && block_.eibResp == Condition::normal);
  }

  // The interface block, the sixth area, shares the second slot.
  void placeArea(Argument& area, std::size_t /*index*/) {
    const std::size_t position = area.option.item - 1;
    block_.options = Descriptor::blank();
    block_.options[position] = area.option.letter();
    operands_[position < kOperandSlots ? position : 1] = area.storage();
  }

  void placeAssignItem(Argument& item, std::size_t /*index*/) {
    block_.setBigEndianCount(item.option.item);
    operands_.front() = item.storage();
  }

  // The interpreter has one place to go on at, whatever label was typed.
  void placeHandlePair(Argument& name, std::size_t index) {
    const bool ignores = command_.verb->verbClass == VerbClass::ignore;
    operands_[index] = HandlePair{ignores ? std::uint16_t{0} : kDefaultLabel, name.option.item}.asSlot();
    block_.setBigEndianCount(static_cast<std::uint16_t>(index + 1));
  }

  void placeMarkedItem(Argument& item, std::size_t index) {
    block_.options[index] = static_cast<char>(item.option.item);
    operands_[index] = item.storage();
  }

  // The second slot has the interface block already.
  void dump() {
    operands_[2] = task_.commarea();
    task_.call(operands_);
  }

  void link() {
    const ConstBytes commarea = operands_.front().bytes;
    const Loan loan(commarea.empty() ? bytesOf(block_) : commarea);
    block_.options[kLinkProtocolPosition - 1] = 'X';
    const Descriptor descriptor = block_.options;
    if (!task_.runLinked(loan.address())) task_.end();
    linkedProgramAbended_ = block_.function == FN_ENDTASK;

    prepareBlock(block_, command_);
    block_.options = descriptor;
    task_.call(operands_);
  }

  void throughGateway() {
    std::array<void*, gate::kMostArguments> arguments;
    arguments.fill(&block_);
    gate::PreparedBlock prepared{};
    for (Argument* const item : items_) {
      arguments.at(item->option.item - 1) = item->storage().data();
      prepared.argumentCount = std::max<std::uint32_t>(prepared.argumentCount, item->option.item);
    }
    gate::_QRNCharToBitFlags(command_.flags.chars.data(), ArgumentFlags::size(), plainCode(command_.number),
                             &prepared.flags);
    gate::ResultArea result{};
    gate::WorkArea work{};
    std::apply([&](auto... each) { gate::_qrnsrv(&result, &block_, &work, &prepared, each...); }, arguments);
  }

  Task& task_;
  WJXEIBLK& block_ = task_.block();
  ParsedCommand& command_;
  std::vector<Argument*> items_;
  Operands operands_;
  bool linkedProgramAbended_ = false;
};

Outcome issue(Task& task, ParsedCommand& command) {
  Issuer issuer(task, command);
  issuer.issue();
  WJXEIBLK& block = task.block();
  collectFields(block, command);
  block.password = block.secondName = Name<8>::blank();

  // A label can also come of a key that HANDLE AID has named. An abend has no condition of its own.
  const bool branched = std::exchange(block.label, 0) != 0;
  const bool abended = command.number == Command::abend || block.eibResp == Condition::error;
  const bool raised = block.eibResp != Condition::normal && !command.has("NOHANDLE") && !command.has("RESP");
  Outcome outcome{.snapshot = block};
  if (branched && (abended || raised)) outcome.end = Outcome::End::abend;
  if (issuer.linkedProgramAbended()) outcome.end = Outcome::End::userProgramAbend;
  return outcome;
}

}  // namespace

std::string Outcome::responseLine() const {
  if (end == End::normal) {
    return "Normal EIBRESP=" + signedDigits(static_cast<std::int32_t>(snapshot.eibResp.value()), kResponseDigits);
  }
  return (end == End::abend ? "Abend " : "User Program Abend ") + displayText(bytesOf(abendCode)) + ' ' +
         std::string(conditionNameOf(abendCode));
}

Outcome run(Task& task, ParsedCommand& command, UserScreen& userScreen) {
  const bool isAbend = command.number == Command::abend;
  if (usesTerminal(command.number) || isAbend) userScreen.restore();

  Outcome outcome;
  if (command.number == Command::handle) {
    outcome = issue(task, command);
  } else {
    task.survives([&] {
      outcome = issue(task, command);
      if (isAbend && command.has("CANCEL")) task.end();
    });
  }
  if (outcome.end != Outcome::End::normal) outcome.abendCode = task.assign<Name<4>>(AssignItem::abCode);

  if (usesTerminal(command.number)) userScreen.capture();
  if (command.verb->verbClass == VerbClass::programControl && !isAbend &&
      outcome.snapshot.eibResp == Condition::normal) {
    userScreen.restore();
    task.end();
  }
  return outcome;
}

}  // namespace kova::interp
