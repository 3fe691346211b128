// Transactions that a module asks for through interval control, or another process through the global queue.
#include "monitor/commands/families.h"
#include "monitor/core/dispatcher.h"
#include "monitor/core/services.h"
#include "monitor/core/starts.h"

namespace kova::monitor {
namespace {

// Starts a transaction for someone outside the monitor's own tasks. Both kinds of request end up
// here: one from a module directly, one from another process after its sign-on and terminal have
// been checked. Without a terminal the dispatcher starts the task at once; with one it is merely
// asked whether the transaction could start, and the request is then checked and added to the
// pending starts. The outcome is turned into the answer that each side expects.
IceAnswer startNow(Monitor& monitor, Name<4> tranId, Name<4> termId, const User& user) {
  StartResult result = StartResult::started;
  if (termId.empty()) {
    result = monitor.dispatcher().start({.tranId = tranId, .startCode = kStartedWithoutData, .user = user});
  } else if (result = monitor.dispatcher().check(tranId); result == StartResult::started) {
    PendingStart start{.tranId = tranId, .termId = termId, .user = user};
    if (monitor.starts().check(start) != Condition::normal) return IceAnswer::unknownTerminal;
    monitor.starts().add(std::move(start));
  }
  return iceAnswerFor(result);
}

InitiateAnswer initiate(Monitor& monitor, const EtiBlock& request) {
  User user;
  if (!request.userId.empty() &&
      checkSignOn(monitor.definitions(), request.userId.view(), request.password.view(), user) != Condition::normal) {
    return InitiateAnswer::notAuthorised;
  }
  // The monitor opens no terminal by itself: a process must own the one that is named.
  if (request.terminalKind != EtiTerminalKind::none && request.termId.empty()) return InitiateAnswer::unknownTerminal;

  // A request of kind `none` may still carry a terminal name, which is ignored.
  const Name<4> termId = request.terminalKind == EtiTerminalKind::none ? Name<4>{} : request.termId;
  switch (startNow(monitor, request.tranId, termId, user)) {
    case IceAnswer::accepted: return InitiateAnswer::accepted;
    case IceAnswer::unknownTransaction: return InitiateAnswer::unknownTransaction;
    case IceAnswer::unknownTerminal: return InitiateAnswer::unknownTerminal;
    // The other process has fewer answers to tell apart, so what remains becomes `unavailable`.
    default: return InitiateAnswer::unavailable;
  }
}

}  // namespace

void serveOutsideStarts(Monitor& monitor) {
  monitor.services().serve(IceElementType::transaction, [&monitor](IceRequest& request) {
    // A module may name the transaction in either field; `key` counts only when `transId` is
    // empty. The start carries a default User.
    return startNow(monitor, request.transId.empty() ? request.key : request.transId, request.termId, {});
  });
  // One handler serves the three kinds, since it reads the kind from the block itself.
  for (const auto kind : {EtiTerminalKind::none, EtiTerminalKind::window, EtiTerminalKind::fullScreen}) {
    monitor.services().serve(kind, [&monitor](const EtiBlock& request) { return initiate(monitor, request); });
  }
}

}  // namespace kova::monitor
