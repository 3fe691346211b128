/*
 * Finds a place for one start request and wakes the task behind it. decide() picks one of three
 * searches, by terminal, by request number or over the whole table, and a search succeeds only
 * through give(). give() first has admit() count the request against its transaction's class, then
 * fills the element and posts its event. enterClass() also serves the scheduler's walk over
 * elements that wait for a class, so both paths count in the same global counters.
 */
#include "client/expwatch/placement.h"

#include <algorithm>
#include <atomic>

#include "common/installed_tables.h"
#include "common/service_request.h"

namespace kova::expwatch {
namespace {

// Only terminal, data and routed starts can be refused here; counted and external ones pass
// whatever the terminal's state.
bool refusesStart(const TerminalEntry& terminal, StartType type) {
  const bool isAutomatic = type == StartType::terminal || type == StartType::data || type == StartType::routed;
  const bool isTaken = terminal.acquisition == AcquireState::acquired && terminal.origin == TerminalOrigin::transient;
  return isAutomatic && (isTaken || terminal.acceptsStarts == 0);
}

}  // namespace

bool enterClass(QrnGlobalArea& global, int taskClass) {
  if (!isTransactionClass(taskClass)) return true;

  // Tasks give their places back meanwhile. Only this thread counts up, so the limit holds.
  const std::atomic_ref active(reinterpret_cast<std::uint16_t&>(global.classActive(taskClass)));
  // With a limit of 3 and 2 active, the task enters and the count becomes 3; the next finds 3 >= 3
  // and is refused.
  if (active >= global.classLimit(taskClass)) return false;
  ++active;
  return true;
}

StartAnswer Placement::decide() {
  const std::uint16_t number = request_.requestNumber();
  const bool placed = request_.hasTerminal() ? placeAtTerminal()
                      : number != 0          ? placeByNumber(number)
                                             : placeAnywhere();
  if (placed) return isRouted_ ? StartAnswer::givenRouted : StartAnswer::given;

  // A failed search means noElements only if all elements are unused, which an empty table also
  // satisfies; one element in another state makes it notNow.
  const auto isUnused = [](IceElement& element) { return element.loadState() == ElementState::unused; };
  return std::ranges::all_of(elements_, isUnused) ? StartAnswer::noElements : StartAnswer::notNow;
}

bool Placement::placeByNumber(std::uint16_t number) {
  return std::ranges::any_of(elements_, [&](IceElement& element) {
    if (element.reqNumber != number) return false;
    if (element.freeMark2 == IceElement::kInUse) return resume(element, true);
    return element.loadState() == ElementState::idle && give(element);
  });
}

bool Placement::placeAnywhere() {
  return std::ranges::any_of(elements_, [this](IceElement& element) { return element.isFree() && give(element); });
}

bool Placement::placeAtTerminal() {
  terminal_ = locateTerminal(taskArea_, request_.termId);
  if (terminal_ == nullptr || terminal_->kind == EntryKind::connection) return giveFreeElement();
  if (refusesStart(*terminal_, request_.type)) return false;

  if (const auto bound = std::ranges::find(elements_, request_.termId, &IceElement::termId); bound != elements_.end()) {
    // An element already bound to the terminal settles the matter: even if it cannot resume, no
    // second element is given to the same terminal.
    const bool hasTask = bound->freeMark1 == IceElement::kFree && bound->freeMark2 == IceElement::kInUse;
    return hasTask && resume(*bound, bound->noWaitMark != IceElement::kJustGiven);
  }
  if (terminal_->service != ServiceState::inService) return false;

  // These are owned by a process of their own, which must be there first.
  if (terminal_->type == TerminalType::fullScreen || terminal_->type == TerminalType::ascii) {
    SvcRequest acquire = serviceRequest(svc::kAcquireTerminal, request_.termId);
    callService(taskArea_, acquire);
    return false;
  }
  isRouted_ = request_.type == StartType::routed && terminal_->kind == EntryKind::remoteTerminal;
  return giveFreeElement();
}

bool Placement::giveFreeElement() {
  if (std::ranges::find(elements_, request_.termId, &IceElement::termId) != elements_.end()) return false;
  const std::span<IceElement> candidates = slice(elements_, 1);
  const auto found = std::ranges::find_if(candidates, &IceElement::isFree);
  return found != candidates.end() && give(*found);
}

// For an element that has a task already.
bool Placement::resume(IceElement& element, bool marksRunningTask) {
  if (element.phase == ElementPhase::suspended || element.phase == ElementPhase::deferred) return give(element);
  if (element.phase == ElementPhase::running && marksRunningTask) element.phase = ElementPhase::wanted;
  return false;
}

bool Placement::give(IceElement& element) {
  if (!admit()) {
    // A suspended task that finds its class full becomes deferred, which resume() accepts again,
    // so a later request can retry it.
    if (element.freeMark2 == IceElement::kInUse) element.phase = ElementPhase::deferred;
    return false;
  }
  element.startData = request_;
  if (request_.type == StartType::routed) request_.admitFlag = StartBody::kAdmitted;
  if (request_.hasTerminal()) element.termId = request_.termId;
  element.phase = ElementPhase::running;
  element.noWaitMark = IceElement::kJustGiven;
  element.storeState(ElementState::started);
  // Posted last, so that the woken task finds its start data, terminal and state already in place.
  os::EventHandle(element.event).post();
  return true;
}

bool Placement::admit() {
  const TransactionEntry* transaction = findTransaction(global_.tranTable, request_.tranId);
  if (transaction == nullptr || transaction->classIndex == 0 || runsElsewhere(transaction->sysId)) return true;
  // Nothing in give() can fail after this, so a place once counted is used.
  if (!enterClass(global_, transaction->classIndex)) return false;
  // Set before give() copies the request, so the element's start data carries the flag too.
  if (request_.type == StartType::counted) request_.admitFlag = StartBody::kAdmitted;
  return true;
}

// Work that another system does, or asked for, counts against no class here.
bool Placement::runsElsewhere(Name<4> transactionSystem) const {
  // An empty system name counts as local, as does this system's own.
  const auto isRemote = [this](Name<4> sysId) { return !sysId.empty() && sysId != global_.sysId; };
  if (isRemote(transactionSystem)) return true;
  if (request_.type == StartType::external) {
    const StartOrigin* origin = Far<StartOrigin>(request_.reference).get();
    if (origin != nullptr && isRemote(origin->sysId)) return true;
  }
  return terminal_ != nullptr && (terminal_->routing == Routing::inbound || terminal_->routing == Routing::outbound);
}

}  // namespace kova::expwatch
