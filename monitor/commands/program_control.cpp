// Program start, LINK, XCTL, RETURN and ABEND.
//
// A program links in three commands. FN_LINKCALL adds a level and hands out an entry, which the program
// calls; FN_LINKDONE takes the level off; the closing LINK only confirms. The entry is the monitor's own,
// so that it also runs what the linked program transfers to, and catches what it throws.
#include "monitor/commands/families.h"
#include "monitor/core/definitions.h"

namespace kova::monitor {
namespace {

// Moves a task between program levels and records how a program ends. Linking pushes a level and
// finishing pops it, whereas XCTL and RETURN merely note what comes next, in the level or in the
// task. The caller's `closingLabel` ties the link commands together: the call clears it, the
// finish sets it, and the closing LINK consumes it. Names are resolved and lengths checked before
// a level is pushed or a transfer noted.
constexpr Option kCommarea{0, 'C'};
constexpr Option kSystemId{4, 'S'};
constexpr Option kTransId{10, 'T'};
constexpr Option kByProtocol{12, 'X'};

constexpr Option kCancelExits{0, 'C'};
constexpr Option kDefaultHandler{6, 'X'};
constexpr Option kAbendCode{6, 'A'};
constexpr Option kInterpretedAbendCode{4, 'A'};
constexpr Name<4> kNoAbendCode = "????";

Response startProgram(Task& task, const Request& request) {
  // Remembered so that DUMP can later list the program's working storage.
  task.levels().top().workingStorage = request.address(Slot::p0);
  task.block().p3 = task.blockAddress().as();
  return {};
}

bool commareaTooLong(const Request& request) { return request.has(kCommarea) && request.length() > kMaxDataLength; }

Bytes commareaOf(const Request& request, Slot slot) {
  return request.has(kCommarea) ? request.bytes(slot, request.length()) : Bytes();
}

Response addLevel(Task& task, const Request& request, Slot commarea) {
  // Set before the checks, so that the block names the program even when the link is refused.
  task.block().eibRsrce = request.name();
  if (namesOtherSystem(task, request)) return Condition::sysIdErr;
  if (commareaTooLong(request)) return Condition::lengErr;
  const Program* const program = task.monitor().programs().find(request.name());
  if (program == nullptr) return Condition::pgmIdErr;
  task.levels().push(*program, commareaOf(request, commarea));
  return {};
}

// The arguments are ignored: the task comes from the current thread of control and the COMMAREA
// from the level. The phase check makes a call without a prepared level do nothing.
std::int32_t runLinked(WJXEIBLK* /*block*/, void* /*commarea*/) {
  Task* const task = Task::current();
  if (task != nullptr && task->levels().top().phase == LinkLevel::Phase::prepared) task->levels().runTop();
  return 0;
}

Response callLink(Task& task, const Request& request, FarCode<ProgramEntry> entry) {
  auto& entryField = request.operand<FarCode<ProgramEntry>>(Slot::p0);
  // Stays empty if the level cannot be added. The closing LINK then carries out the link itself,
  // meets the same refusal and can report it.
  task.levels().top().closingLabel.reset();
  const Response response = addLevel(task, request, Slot::p1);
  if (response.normal()) {
    entryField = entry;
  } else {
    // The program calls whatever it was handed, so after a refusal it needs an entry that does
    // nothing.
    task.block().p0 = kNothingToCall;
  }
  return response;
}

Response finishLink(Task& task, const Request& /*request*/) {
  // A running level on top is the caller itself, so there is no linked level to take off.
  if (task.levels().top().phase == LinkLevel::Phase::running) return Condition::invReq;
  task.levels().pop();
  LinkLevel& caller = task.levels().top();
  // Zero is not the same as empty: it tells the closing LINK that the work is done and that no
  // label is to be taken.
  caller.closingLabel = 0;
  if (!task.abendCode()) return {};

  task.block().function = FN_ENDTASK;
  // After an abend in the linked program the caller goes on at the label of its armed exit, if it
  // has one.
  if (caller.labels.abendExit.armed) caller.closingLabel = caller.labels.abendExit.label;
  return {};
}

// A LINK that the protocol has not prepared, or has failed to, is carried out here.
Response link(Task& task, const Request& request) {
  // Taken out whatever happens next, so that an old result cannot answer a later LINK.
  const auto closingLabel = std::exchange(task.levels().top().closingLabel, std::nullopt);
  Response response;
  if (closingLabel && request.has(kByProtocol)) {
    response.label = *closingLabel;
    return response;
  }
  response = addLevel(task, request, Slot::p0);
  if (response.normal()) {
    task.levels().runTop();
    task.levels().pop();
  }
  return response;
}

// Runs nothing itself: it leaves the successor in the current level, and no level is added.
Response transfer(Task& task, const Request& request) {
  task.block().eibRsrce = request.name();
  if (commareaTooLong(request)) return Condition::lengErr;
  const Program* const program = task.monitor().programs().find(request.name());
  if (program == nullptr) return Condition::pgmIdErr;

  // A program that hands on its own COMMAREA lets its successor answer the caller in it.
  LinkLevel& level = task.levels().top();
  const Bytes commarea = commareaOf(request, Slot::p0);
  // With an own area of 100 bytes, passing its first 40 keeps the area and notes the length 40.
  // Passing 120 bytes, or data that begins elsewhere, makes a copy, since that data may lie in
  // storage of the program that is ending.
  if (commarea.data() == level.commarea.data() && commarea.size() <= level.commarea.size()) {
    level.transfer = {.program = program, .keptLength = commarea.size()};
  } else {
    level.transfer = {.program = program, .copy = std::vector(commarea.begin(), commarea.end())};
  }
  return {};
}

Response returnControl(Task& task, const Request& request) {
  // Without a next transaction nobody could receive a COMMAREA, so giving one is refused.
  if (!request.has(kTransId)) return request.has(kCommarea) ? Condition::invReq : Condition::normal;
  if (task.facility() == nullptr) return Condition::invReq;
  if (commareaTooLong(request)) return Condition::lengErr;
  const Bytes commarea = commareaOf(request, Slot::p0);
  // Copied, because the data is meant for a later task and must not depend on this program's
  // storage.
  task.next = {request.block().nextTransaction, {commarea.begin(), commarea.end()}};
  return {};
}

Response abend(Task& task, const Request& request) {
  Abend cause{kNoAbendCode, {}};
  if (request.has(kAbendCode) || request.has(kInterpretedAbendCode)) {
    cause.code = request.block().secondId();
  } else if (request.has(kDefaultHandler) && !task.lastAbendCode.empty()) {
    // The default handler passes on the code of the abend already noted and adds the condition's
    // name, if eibResp is a known one, as the reason.
    cause.code = task.lastAbendCode;
    if (const ConditionInfo* const unhandled = findCondition(request.block().eibResp)) {
      cause.reason = "nothing handled the condition " + std::string(unhandled->name);
    }
  }
  // Has to come before the next call, which takes `cause` away.
  if (request.has(kCancelExits)) task.cancel(cause.code);
  task.abend(std::move(cause));
  return {};
}

}  // namespace

bool namesOtherSystem(Task& task, const Request& request) {
  // A command without SYSID is meant for this system.
  return request.has(kSystemId) && !task.monitor().definitions().isLocal(request.block().systemId);
}

void serveProgramControl(Monitor& monitor) {
  CommandTable& commands = monitor.commands();
  commands.serve(Command::programStart, startProgram);
  commands.serve(Command::programStartC, startProgram);
  // The capture keeps the loan, so the entry handed to a program stays valid after the command
  // that gave it out.
  commands.serve(Command::linkCall, [loan = std::make_shared<Loan>(&runLinked)](Task& task, const Request& request) {
    return callLink(task, request, loan->entry<ProgramEntry>());
  });
  commands.serve(Command::linkDone, finishLink);
  commands.serve(Command::link, link);
  commands.serve(Command::xctl, transfer);
  commands.serve(Command::returnControl, returnControl);
  commands.serve(Command::abend, abend);
}

}  // namespace kova::monitor
