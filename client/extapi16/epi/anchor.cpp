/*
 * Holds the process's one anchor and the checks that open an entry. A Call's members take the lock
 * before they read the session, and its constructor then settles the refusal, which stays
 * EPI_NOT_INITIALISED when there is no session.
 */
#include "client/extapi16/epi/anchor.h"

#include "client/extapi16/epi/event_thread.h"

namespace kova::epi {

EpiAnchor& anchor() {
  static EpiAnchor instance;
  return instance;
}

std::shared_ptr<Terminal> findTerminal(const Session& session, std::int16_t index) {
  if (index < 0 || index >= EPI_MAX_TERMINALS) return nullptr;
  const auto& terminal = session.terminals[static_cast<std::size_t>(index)];
  return terminal && terminal->stage != Terminal::Stage::beingAdded ? terminal : nullptr;
}

Call::Call() {
  if (session_) refusal_ = refuseNotifyRoutine();
}

Call::Call(std::int16_t index, Accepts accepts) {
  if (!session_) return;
  terminal_ = findTerminal(*session_, index);
  // A terminal that is no longer in the added stage gets through only with addedOrBeingDeleted.
  const bool usable = terminal_ && (terminal_->stage == Terminal::Stage::added || accepts != Accepts::added);
  refusal_ = usable ? refuseNotifyRoutine() : EpiResult{EPI_BAD_INDEX};
  if (refusal_ == EPI_OK) terminal_->failure = {};
}

EpiResult Call::fail(Failure failure) const {
  (terminal_ ? terminal_->failure : anchor().failure) = failure;
  return EPI_FAILED;
}

EpiResult Call::refuseNotifyRoutine() const {
  return inNotifyRoutine() ? fail({EPI_CAUSE_IN_NOTIFY_ROUTINE}) : EpiResult{EPI_OK};
}

}  // namespace kova::epi
