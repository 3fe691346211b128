/*
 * Fills the watch area with the addresses and lengths of a task's storage, its screen and the
 * arguments of its command. At an event describeTask comes first, since it clears the slots and
 * flags that describeCommand then fills in. After a command, commandEnded remembers the storage
 * that was handed out, and the next describeTask lists it. The buffers are members because the
 * area still refers to them after a method has returned.
 */
#include "monitor/diagnostics/task_areas.h"

#include "cmdtools/watcharea/command_options.h"
#include "monitor/core/command_table.h"
#include "monitor/core/monitor.h"
#include "platform/far/accessible.h"

namespace kova::monitor {
namespace {

using namespace watch;

constexpr Descriptor kBothWorkAreas = "T C";
constexpr Option kShared{10, 'S'};
constexpr Option kResourceLength{6, 'L'};

// Without a length the address itself names the resource. A copy would lie at another address and
// so name another resource.
bool namesResourceByAddress(const Request& request) {
  return (request.command() == Command::enqueue || request.command() == Command::dequeue) &&
         !request.has(kResourceLength);
}

}  // namespace

// The work areas are asked for as a program would, but on a block that the program does not see.
TaskAreas::TaskAreas(Task& task, CmdTextCommarea& area) : task_(task), area_(area) {
  // The command stores the two addresses through these loans, so they have to stay in place until
  // run() returns.
  const Loan transactionField(bytesOf(transactionWorkArea_));
  const Loan commonField(bytesOf(commonWorkArea_));
  WJXEIBLK block{};
  block.function = plainCode(Command::address);
  block.options = kBothWorkAreas;
  block.p0 = transactionField.address();
  block.p2 = commonField.address();
  task.monitor().commands().run(task, Request(block));
}

void TaskAreas::describeTask(std::string_view screenImage) {
  LinkStack& levels = task_.levels();
  // With no program on the link stack there is no level to read. Both addresses are then null, and
  // the link level is given as 1 instead of 0.
  const bool inProgram = levels.depth() != 0;
  area_.origins = {.workingStorage = inProgram ? levels.top().workingStorage : nullptr,
                   .commarea = inProgram ? levels.top().commareaAddress() : nullptr,
                   .transactionWorkArea = transactionWorkArea_,
                   .commonWorkArea = commonWorkArea_,
                   .setArea = setArea_};
  area_.workingStorage = AreaDescriptor::of(area_.origins.workingStorage);
  area_.commarea = AreaDescriptor::of(area_.origins.commarea);
  area_.commonWorkArea = AreaDescriptor::of(commonWorkArea_);
  area_.setArea = AreaDescriptor::of(setArea_);
  area_.transactionWorkArea = transactionWorkArea_;
  area_.transactionWorkAreaLength = AreaDescriptor::of(transactionWorkArea_).length;
  describeStorageList();

  area_.screenImage = screenImage_.assign(asBytes(screenImage));
  area_.screenImageLength = static_cast<std::uint16_t>(screenImage.size());
  area_.taskBlock = task_.blockAddress();
  area_.linkLevel = static_cast<std::uint16_t>(std::max<std::size_t>(levels.depth(), 1));
  area_.keepLines = Switch::off;
  std::ranges::fill(area_.arguments, ArgumentSlot{});
  std::ranges::fill(area_.operands, nullptr);
  std::ranges::fill(area_.presence, 0);
}

void TaskAreas::describeStorageList() {
  std::vector<Byte> list(sizeof(StorageList));
  for (std::vector<Far<>>* areas : {&ownAreas_, &sharedAreas_}) {
    // An address that no longer reaches any storage is forgotten for good. The counts below have
    // to be taken after this, or they would not match the entries.
    std::erase_if(*areas, [](Far<> address) { return address.reach().empty(); });
    for (const Far<> address : *areas) {
      const AreaDescriptor entry = AreaDescriptor::of(address);
      std::ranges::copy(bytesOf(entry), std::back_inserter(list));
    }
  }
  // Own areas come before shared ones. Two own and one shared give three entries under the header
  // {2, 3, 3}.
  const auto count = static_cast<std::uint16_t>(ownAreas_.size() + sharedAreas_.size());
  *recordIn<StorageList>(Bytes(list)) = {static_cast<std::uint16_t>(ownAreas_.size()), count, count};
  area_.storageList = storageList_.assign(list).as<StorageList>();
}

void TaskAreas::describeCommand() {
  const WJXEIBLK& block = task_.block();
  const syntax::CmdVerb* const verb = syntax::findVerb(commandOf(block.function));
  if (verb == nullptr) return;
  const syntax::PresenceFlags flags = syntax::presenceFlags(*verb, block.options.view());
  // Keyword numbers start at 1 and presence at 0, so the flag of keyword 3 goes to presence[2].
  for (std::size_t number = 1; number < flags.size(); ++number) area_.presence[number - 1] = flags[number];
  area_.groupsByFlag = verb->command != Command::formatTime;

  for (const syntax::CmdOption& option : commandOptions(area_, block)) {
    if (const auto index = argumentIndex(option); index && *index < kOperandSlots) describeArgument(*index);
  }
}

// A slot leads to the program's own storage, so that a change needs no copying back. A constant cannot be
// written to, and the command is given a copy of it. Where only the address counts, no storage is offered.
void TaskAreas::describeArgument(std::size_t index) {
  WJXEIBLK& block = task_.block();
  const Request request(block);
  if (!request.uses(static_cast<Slot>(index))) return;
  Far<>& operand = block.slot(index);
  const Bytes bytes = operand.reach();
  const bool onlyAddress = namesResourceByAddress(request);
  if (!onlyAddress && !os::isAccessible(bytes.data(), bytes.size())) {
    // The operand is the slot in the task's own block, so the command itself runs on the copy.
    // Copies are kept by link level, because a command of a linked program could otherwise
    // overwrite one that the LINK above it still uses.
    operand = copiesByLevel_[task_.levels().depth()][index].assign(bytes);
  }
  const auto length = static_cast<std::uint16_t>(std::min(bytes.size(), kMaxSegmentSize - 1));
  // Where only the address counts, the first length is 0 and the second still gives the capped
  // size.
  area_.arguments[index] = {operand, onlyAddress ? 0U : length, length};
  area_.operands[index] = operand;
}

// A SET that failed has set nothing, and the buffer of an earlier one is not its result.
void TaskAreas::commandEnded(const Request& request, bool succeeded) {
  // The new address is read from the field that p0 leads to, so this has to run after the command
  // has stored it.
  const Far<>* const pointer = request.address(Slot::p0).as<Far<>>().get();
  if (pointer == nullptr) return;
  if (succeeded && request.command() == Command::getMain) {
    (request.has(kShared) ? sharedAreas_ : ownAreas_).push_back(*pointer);
  }
  for (const syntax::CmdOption& option : commandOptions(area_, request.block())) {
    if (option.value.type == syntax::DataType::charactersThroughPointer) setArea_ = succeeded ? *pointer : nullptr;
  }
}

}  // namespace kova::monitor
