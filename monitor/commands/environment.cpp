// What a program asks about its task and its system: ADDRESS, ASSIGN and INQUIRE TRANSACTION.
#include "cmdtools/syntax/assign_items.h"
#include "common/cvda.h"
#include "common/resdefs/program_definitions.h"
#include "monitor/commands/families.h"
#include "monitor/core/definitions.h"

namespace kova::monitor {
namespace {

// Answers a program's questions by writing into the operands that its command passes. The common
// work area is made once, at registration, and shared by all tasks through the handler, while a
// task's own lives in its task state. ASSIGN tries the items that the monitor knows by itself and
// then asks the task's facility. INQUIRE reads the transaction's definition.
constexpr std::size_t kBrowsePosition = 12;
constexpr std::int32_t kMaxWorkAreaSize = 32767;

// The common work area, or a task's own. Zeros at first.
class WorkArea : public TaskState {
 public:
  // Brings a defined size into range: -5 gives 0 and 40000 gives 32767. Both the allocation and
  // the lengths that ASSIGN reports go through here, so they follow the same limits.
  static std::uint16_t sizeOf(std::int32_t defined) {
    return static_cast<std::uint16_t>(std::clamp(defined, 0, kMaxWorkAreaSize));
  }

  explicit WorkArea(std::int32_t definedSize) {
    if (sizeOf(definedSize) != 0) memory_.assign(std::vector<Byte>(sizeOf(definedSize)));
  }

  // A size of zero leaves the buffer unassigned, and the program then gets kNoArea instead of a
  // null address.
  [[nodiscard]] Far<> address() const { return memory_.address() ? memory_.address() : kNoArea; }

 private:
  LentBuffer memory_;
};

Response address(Task& task, const Request& request, const WorkArea& common) {
  const resdefs::SystemDefinition& system = task.monitor().definitions().system();
  const auto give = [&](Slot slot, Far<> area) { request.operand<Far<>>(slot) = area; };
  // A program written in C asks for one area at a time, and always in the first slot.
  const bool wantsTwa = request.has({0, 'T'});
  // An area moves to the first slot if that slot is in use and not taken by the task's work area.
  // A lone request for the COMMAREA that uses p0 is answered there; together with the work area it
  // is answered in p4.
  const auto ownOrFirst = [&](Slot own) { return !wantsTwa && request.uses(Slot::p0) ? Slot::p0 : own; };

  if (wantsTwa) give(Slot::p0, task.state<WorkArea>(system.transactionWorkAreaSize).address());
  if (request.has({1, 'T'})) give(Slot::p1, kNoArea);  // terminals have no user area
  if (request.has({2, 'C'})) give(Slot::p2, common.address());
  if (request.has({3, 'C'})) give(Slot::p3, task.block().taskArea.as());
  if (request.has({4, 'C'})) give(ownOrFirst(Slot::p4), task.levels().top().commareaAddress());
  if (request.has({5, 'E'})) give(ownOrFirst(Slot::p1), task.blockAddress().as());
  return {};
}

// The items that need no facility.
bool assignOwn(Task& task, AssignItem item, Bytes value) {
  // Copies the bytes of the record as they lie in memory, which is why the numbers below are
  // wrapped in Be16 first. The result is true so that each case can return it directly.
  const auto give = [&](const auto& record) {
    copyBytes(value, bytesOf(record));
    return true;
  };
  const resdefs::SystemDefinition& system = task.monitor().definitions().system();
  switch (item) {
    case AssignItem::abCode: return give(task.lastAbendCode);
    case AssignItem::applId: return give(task.monitor().global().sysName);
    case AssignItem::sysId: return give(task.monitor().global().sysId);
    case AssignItem::startCode: return give(task.start().startCode);
    case AssignItem::cwaLeng: return give(Be16(WorkArea::sizeOf(system.commonWorkAreaSize)));
    case AssignItem::twaLeng: return give(Be16(WorkArea::sizeOf(system.transactionWorkAreaSize)));
    case AssignItem::tctuaLeng: return give(Be16(0));
    case AssignItem::taskPriority: return give(Be16(static_cast<std::uint16_t>(task.priority)));
    case AssignItem::fci: return give(Byte{task.facility() != nullptr});
    case AssignItem::restart: return give(Byte{0});
    case AssignItem::userId: return give(task.user.id);
    case AssignItem::opId: return give(task.user.operatorId);
    case AssignItem::opClass: return give(task.user.classes);
    case AssignItem::operKeys:
    case AssignItem::opSecurity: return give(task.user.keys);
    // Not an error yet: false sends the caller on to the facility.
    default: return false;
  }
}

Response assign(Task& task, const Request& request) {
  // Programs differ in the byte order of the item, but no item needs more than a byte.
  const std::uint16_t number = std::min<std::uint16_t>(request.block().count, request.block().bigEndianCount());
  // The smaller of the two readings is the right one, because an item below 256 grows when its
  // bytes are swapped: 5 becomes 1280. An item that is not in the table or not served is refused
  // before any operand is touched.
  const syntax::AssignItemRow* const row = syntax::findAssignItem(AssignItem{number});
  if (row == nullptr || !row->isServed()) return Condition::invReq;

  const Bytes value = request.bytes(Slot::p0, row->size());
  Facility* const facility = task.facility();
  // The order matters: the facility is asked only for what assignOwn does not know. A task without
  // a facility gets invReq for such items.
  if (assignOwn(task, row->item, value) || (facility != nullptr && facility->assign(row->item, value))) return {};
  return Condition::invReq;
}

Response inquireTransaction(Task& task, const Request& request) {
  // Just the plain inquiry is answered; any letter in this position makes it a request that is
  // refused.
  if (request.letterAt(kBrowsePosition) != ' ') return Condition::invReq;
  const Name<4> tranId = request.block().firstId();
  const auto definition = task.monitor().definitions().find<resdefs::TransactionDefinition>(tranId.text());
  if (!definition) return Condition::transIdErr;

  // Anything but an explicit no counts as purgeable.
  const Cvda purgeability = definition->purgeable == resdefs::YesNo::no ? Cvda::notPurgeable : Cvda::purgeable;
  if (request.has({0, 'P'})) request.operand<Name<8>>(Slot::p0) = definition->program;
  // There is no disabled state here: a transaction whose definition is found is reported as
  // enabled.
  if (request.has({1, 'S'})) request.operand<Be<Cvda>>(Slot::p1) = Cvda::enabled;
  if (request.has({2, 'P'})) request.operand<Be<Cvda>>(Slot::p2) = purgeability;
  if (request.has({3, 'R'})) request.operand<Name<4>>(Slot::p3) = definition->remoteName;
  if (request.has({4, 'R'})) request.operand<Name<4>>(Slot::p4) = definition->remoteSystem;
  return {};
}

}  // namespace

void serveEnvironment(Monitor& monitor) {
  // The handler's capture keeps this area alive, so the address that one task receives stays good
  // after that task has ended.
  const auto common = std::make_shared<WorkArea>(monitor.definitions().system().commonWorkAreaSize);
  monitor.commands().serve(Command::address,
                           [common](Task& task, const Request& request) { return address(task, request, *common); });
  monitor.commands().serve(Command::assign, assign);
  monitor.commands().serve(Command::inquireTransaction, inquireTransaction);
}

}  // namespace kova::monitor
