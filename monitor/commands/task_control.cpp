// SYNCPOINT, SIGNON, SIGNOFF, CHANGE TASK and PERFORM SHUTDOWN.
#include <fmt/core.h>

#include "monitor/commands/families.h"
#include "monitor/core/log.h"

namespace kova::monitor {
namespace {

constexpr std::size_t kRollbackPosition = 0;
constexpr Option kLanguageInUse{3, 'N'};
constexpr Option kNewPassword{4, 'N'};
constexpr Option kPriority{6, 'P'};
constexpr Option kImmediate{2, 'I'};

constexpr char kEnglish = 'E';
constexpr std::int32_t kMaxPriority = 255;
constexpr std::int32_t kKeepPriority = -1;

Response syncPoint(Task& task, const Request& request) {
  // A blank in that position asks for a commit, and a commit that returns false is answered with
  // ROLLEDBACK. Any other letter rolls back.
  if (request.letterAt(kRollbackPosition) == ' ') return task.commit() ? Condition::normal : Condition::rolledBack;
  task.rollBack();
  return {};
}

Response signOn(Task& task, const Request& request) {
  // The block is dumped and shown to operators.
  const Name<8> password = std::exchange(task.block().password, Name<8>::blank());
  // The password has already left the block, so this early return does not leave it there.
  // secondName is blanked before the refusal too.
  if (request.has(kNewPassword)) {
    task.block().secondName = Name<8>::blank();
    return Condition::invReq;
  }
  // Written before the sign-on is tried, so the program gets a language even when the sign-on
  // fails.
  if (request.has(kLanguageInUse)) request.operand<char>(Slot::p3) = kEnglish;
  return task.signOn(request.name().view(), password.view());
}

Response signOff(Task& task, const Request& /*request*/) {
  // The user is cleared in any case. The id that was there decides the answer, so a second SIGNOFF
  // in a row gets INVREQ.
  return std::exchange(task.user, {}).id.empty() ? Condition::invReq : Condition::normal;
}

Response changeTask(Task& task, const Request& request) {
  const std::int32_t priority = request.has(kPriority) ? request.block().fullword.value() : kKeepPriority;
  // Without the option the value is -1, which passes this test and changes nothing. 0 to 255 are
  // set; -2 or 256 gets INVREQ and leaves the priority as it was.
  if (priority < kKeepPriority || priority > kMaxPriority) return Condition::invReq;
  if (priority != kKeepPriority) task.priority = priority;
  return {};
}

Response shutDown(Task& task, const Request& request) {
  logLine(fmt::format("Transaction {} (task {}) asks for a shutdown", task.tranId().text(), task.number()));
  task.monitor().requestStop(request.has(kImmediate) ? StopState::immediate : StopState::normal);
  return {};
}

}  // namespace

void serveTaskControl(Monitor& monitor) {
  CommandTable& commands = monitor.commands();
  commands.serve(Command::syncPoint, syncPoint);
  commands.serve(Command::signOn, signOn);
  commands.serve(Command::signOff, signOff);
  commands.serve(Command::changeTask, changeTask);
  commands.serve(Command::performShutdown, shutDown);
}

}  // namespace kova::monitor
