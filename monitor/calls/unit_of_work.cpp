/*
 * Serves the calls of one unit of work in a loop on one task: each is performed, then committed,
 * rolled back or left open, and only then answered. The Caller hides how requests arrive, and says
 * whether an answer is still wanted. While a unit runs it is listed under a mutex, so that the
 * death of its caller can cancel its task from another thread.
 */
#include "monitor/calls/unit_of_work.h"

#include <fmt/core.h>

#include "common/pending_calls.h"
#include "monitor/core/dispatcher.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"

namespace kova::monitor {
namespace {

// As ps shows the process, which the platform's own number is not.
std::string processOf(const Caller& caller) {
  // The caller may be gone by the time the log line is written, so a failed lookup is an ordinary
  // case.
  const std::optional<os::SystemProcess> process = os::systemProcess(caller.process());
  if (!process) return "a process that has ended";
  return process->program.empty() ? fmt::format("process {}", process->id)
                                  : fmt::format("process {} ({})", process->id, process->program);
}

class Unit {
 public:
  Unit(Task& task, Caller& caller, Call& first) : task_(task), caller_(caller), call_(first) {
    task.start().startCode = kStartedByCall;
  }

  void run() {
    do {
      serveCall();
    } while (isOpen_ && caller_.awaitNext(task_, call_));
    // Still open here means that awaitNext gave up, so the kept changes are undone. A closed unit
    // was settled in serveCall.
    if (isOpen_) task_.rollBack();
  }

 private:
  // Changes are settled before the caller hears of them.
  void serveCall() {
    const ExtendMode mode = call_.block.extendMode;
    CallCode code = performGuarded();
    // Asked before anything is settled: after a yes the caller cannot be told of a time-out for
    // changes that were committed. After a no, even a successful call is rolled back.
    if (!caller_.holdTimeLimit()) code = XC_RC_TIMED_OUT;

    // A successful `keep` leaves the unit open and takes neither branch below. A `keep` whose
    // program abends closes it and rolls back the earlier calls' changes too.
    isOpen_ = code == XC_RC_OK && mode == ExtendMode::keep && !startsTransaction();
    if (code != XC_RC_OK || mode == ExtendMode::rollback) {
      task_.rollBack();
    } else if (!isOpen_ && !task_.commit()) {
      code = abended(kAbendCommitFailed);
    }
    caller_.answer(call_, code, isOpen_);
  }

  // The caller must get an answer even if, say, the definitions cannot be read.
  CallCode performGuarded() {
    try {
      return perform();
    } catch (const std::exception& failure) {
      logLine(fmt::format("A call from {} failed: {}", processOf(caller_), failure.what()));
      return abended(kAbendProgramFault);
    }
  }

  [[nodiscard]] bool startsTransaction() const {
    return callKind(call_.block.callType).purpose == CallKind::Purpose::start;
  }

  CallCode perform() {
    const EciParmBlock& block = call_.block;
    if (task_.isCancelled()) return abended(kAbendPurged);
    if (!signOn()) return abended(kAbendNotAuthorised);
    if (startsTransaction()) return startTransaction();
    // These modes run no program. `isOpen_` still tells of the previous call, so a first call with
    // `commit` gets XC_RC_BAD_TOKEN; the settling itself is left to serveCall.
    if (block.extendMode == ExtendMode::commit || block.extendMode == ExtendMode::rollback) {
      return isOpen_ ? XC_RC_OK : XC_RC_BAD_TOKEN;
    }
    // Only a call that finds no open unit can set the transaction; a later call's `tranId` is
    // ignored. The caller is asked for again before the program runs, so that none runs for a
    // caller who has gone.
    if (!isOpen_ && !block.tranId.empty()) {
      if (!task_.becomeTransaction(block.tranId)) return abended(kAbendPurged);
      if (!caller_.isWaiting()) return XC_RC_TIMED_OUT;
    }
    const std::optional<Name<4>> abendCode = task_.runProgram(block.programName, call_.commarea);
    return abendCode ? abended(*abendCode) : CallCode{XC_RC_OK};
  }

  // Only the machine's own Unix user can reach the monitor, and it need not give a name.
  bool signOn() {
    const EciParmBlock& block = call_.block;
    if (!namesUser(block)) return true;
    // User id and password are chosen separately, the short field first, so a short user id can go
    // with a long password.
    const bool hasLongPassword = block.blockVersion == BlockVersion::extended && block.password.empty();
    const std::string_view userId = block.userId.empty() ? block.longUserId.view() : block.userId.view();
    if (task_.signOn(userId, hasLongPassword ? block.longPassword.view() : block.password.view()) ==
        Condition::normal) {
      return true;
    }
    logLine(fmt::format("A call from {} was refused: its user id or password is wrong", processOf(caller_)));
    return false;
  }

  CallCode startTransaction() {
    // The new task is no part of this unit: it takes over the user signed on here, and the answer
    // tells only whether it started.
    const StartResult result = task_.monitor().dispatcher().start(
        {.tranId = call_.block.tranId, .startCode = kStartedWithoutData, .user = task_.user});
    return result == StartResult::started ? XC_RC_OK : XC_RC_SYSTEM_ERROR;
  }

  CallCode abended(Name<4> abendCode) {
    // A task cancelled by the monitor's stop reports the monitor as lost and leaves the abend code
    // alone.
    if (task_.isCancelled() && task_.monitor().global().isStopping()) return XC_RC_MONITOR_LOST;
    call_.block.abendCode = abendCode;
    return XC_RC_SYSTEM_ERROR;
  }

  Task& task_;
  Caller& caller_;
  Call& call_;
  bool isOpen_ = false;  // the last call has kept the unit open
};

}  // namespace

void UnitsOfWork::run(Task& task, Caller& caller, Call& first) {
  class Entry {
   public:
    Entry(UnitsOfWork& units, Running running) : units_(units) {
      const std::lock_guard lock(units_.mutex_);
      units_.running_.emplace_back(running);
      position_ = std::prev(units_.running_.end());
    }
    // A copy would erase the same list position twice.
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
      const std::lock_guard lock(units_.mutex_);
      units_.running_.erase(position_);
    }

   private:
    UnitsOfWork& units_;
    RecycledList<Running>::iterator position_;
  };

  const Entry entry(*this, {caller.process(), &task});
  // Checked after listing: a caller that died earlier is caught here, and one that dies later is
  // found in the list. The other order would leave a gap between the two.
  if (!os::isAlive(caller.process())) task.cancel();
  Unit(task, caller, first).run();
}

void UnitsOfWork::cancelTasksOf(os::ProcessId process) {
  const std::lock_guard lock(mutex_);
  for (const Running& unit : running_) {
    // One process may have several units, so the search goes on after a match. The held mutex
    // keeps each task valid, since run cannot return before its entry is erased.
    if (unit.caller == process) unit.task->cancel();
  }
}

}  // namespace kova::monitor
