#include "monitor/core/link_stack.h"

#include <fmt/core.h>

#include "monitor/core/monitor.h"
#include "monitor/core/task.h"

namespace kova::monitor {
namespace {

// Ends a runaway recursion long before it could use up the thread's stack.
constexpr std::size_t kMaxDepth = 64;
constexpr Name<4> kAbendTooDeep = "APCO";

}  // namespace

LinkLevel& LinkStack::push(const Program& program, Bytes commarea) {
  if (depth() == kMaxDepth) throw Abend{kAbendTooDeep, fmt::format("programs are linked {} deep", kMaxDepth)};
  LinkLevel& level = levels_.emplace_back();
  level.program = &program;
  level.commarea = commarea;
  return level;
}

void LinkStack::pop() {
  levels_.pop_back();
  if (!levels_.empty()) task_.block().eibCALen = static_cast<std::uint16_t>(top().commarea.size());
}

void LinkStack::runTop() {
  LinkLevel& level = top();
  level.phase = LinkLevel::Phase::running;
  do {
    call(level);
  } while (takeSuccessor(level));
  level.phase = LinkLevel::Phase::returned;
}

void LinkStack::call(LinkLevel& level) {
  WJXEIBLK& block = task_.block();
  block.name = level.program->name;
  block.eibCALen = static_cast<std::uint16_t>(level.commarea.size());
  block.label = 0;
  try {
    level.program->run(task_, level.commarea);
  } catch (Abend& abend) {
    task_.abend(std::move(abend));
  } catch (const std::exception& failure) {
    task_.abend({kAbendProgramFault, fmt::format("the program threw an exception: {}", failure.what())});
  } catch (...) {
    task_.abend({kAbendProgramFault, "the program threw an exception"});
  }
  // A program may have left in the middle of the LINK protocol.
  while (&top() != &level) pop();
}

bool LinkStack::takeSuccessor(LinkLevel& level) {
  std::optional<Transfer> transfer = std::exchange(level.transfer, std::nullopt);
  if (task_.abendCode()) transfer = transferToAbendExit(level);
  if (!transfer) return false;

  level.program = transfer->program;
  if (transfer->copy) {
    level.ownCommarea = std::move(*transfer->copy);
    level.commarea = level.ownCommarea;
  } else {
    level.commarea = level.commarea.first(transfer->keptLength);
  }
  level.commareaLoan = {};
  level.workingStorage = nullptr;
  level.labels = {};
  level.pushed.clear();
  return true;
}

std::optional<Transfer> LinkStack::transferToAbendExit(const LinkLevel& level) {
  const HandleLabels::AbendExit& exit = level.labels.abendExit;
  if (!exit.armed || exit.label != 0 || task_.isCancelled()) return std::nullopt;
  const Program* const program = task_.monitor().programs().find(exit.program);
  if (program == nullptr) return std::nullopt;
  task_.recoverFromAbend();
  return Transfer{.program = program, .keptLength = level.commarea.size()};
}

}  // namespace kova::monitor
