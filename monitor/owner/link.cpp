/*
 * Joins this process to a running monitor and exchanges terminal events and replies with it
 * through shared memory. The constructor finds the monitor, allocates a TermLink block and fills
 * it with the reply block's address and the handles of the events and the mutex. install() then
 * sends the block's address to the monitor with the id of a terminal, after which nextEvent()
 * copies out what the monitor posts and answer() sends replies back. start() takes another road, a
 * request to _ICE_MANAGER, and names the id that install() stored, so it has to come after it.
 */
#include "monitor/owner/link.h"

#include <stdexcept>

#include "client/extapi16/call_entries.h"
#include "client/timereq/timereq.h"
#include "common/ice_request.h"
#include "common/install_result.h"
#include "common/system_names.h"
#include "terminal/stream/codes.h"

namespace kova::owner {
namespace {

constexpr Name<4> kTraceValue = "TERM";
constexpr char kNoMonitor[] = "no monitor is running. Start one with 'kova start', under the same KOVA_MACHINE.";

template <class T>
T obtained(Result<T> result) {
  if (!result) {
    throw std::runtime_error("the machine has no room for another terminal (code " +
                             std::to_string(codeOf(result.status())) + "). Leave one and try again.");
  }
  return *std::move(result);
}

// Drops the status, unlike obtained(): whatever made the call fail, the operator is told that
// there is no monitor.
template <class T>
T ofMonitor(Result<T> result) {
  if (!result) throw std::runtime_error(kNoMonitor);
  return *std::move(result);
}

// The result comes back as a plain number, so the cast can yield a value with no enumerator. The
// default case in refusal() covers that.
InstallResult resultOf(const OwnerInstallArea& area) { return static_cast<InstallResult>(area.request.result.value()); }

std::string refusal(Name<4> termId, InstallResult result) {
  const std::string terminal = "terminal " + std::string(termId.text());
  switch (result) {
    case InstallResult::unknownTerminal: return terminal + " is not defined. Define it with CEDA, or leave out --id.";
    case InstallResult::inUse: return terminal + " is in use. Choose another with --id.";
    case InstallResult::tooLarge: return terminal + " has more than 4096 cells. Make it smaller with CEDA.";
    case InstallResult::outOfService: return terminal + " is out of service. Choose another with --id.";
    case InstallResult::stopping: return "the monitor is shutting down. Start it again with 'kova start'.";
    default: return terminal + " was refused (code " + std::to_string(static_cast<int>(result)) + "). See the log.";
  }
}

// Only a send carries data to copy. Its first byte replaces the posted command, the second is the
// control character, and the orders start after kWriteHeaderSize bytes. A send that is too short,
// or whose block cannot be had, comes back with the posted command and no orders.
Event copyOf(const TermEvent& posted) {
  Event event{.kind = posted.kind, .command = TerminalCommand{posted.command}, .maxLength = posted.length};
  if (posted.kind != TermEventKind::send || posted.length < stream::kWriteHeaderSize) return event;

  // Held until the return, because write is only a view into the shared block. The orders are
  // copied into the event's own string before the block goes.
  const auto block = os::SharedBlock::get(posted.data);
  const std::string_view write = block ? asText(slice(posted.data.reach(), 0, posted.length)) : "";
  if (write.size() < stream::kWriteHeaderSize) return event;
  event.command = TerminalCommand{write[0]};
  event.control = write[1];
  event.orders = write.substr(stream::kWriteHeaderSize);
  return event;
}

}  // namespace

// The members are set up in the order of the header, so a missing monitor is reported before any
// block or event is allocated. The queue is opened just to learn which process owns it, and that
// process is the monitor.
Link::Link()
    : monitor_(ofMonitor(os::Queue::open(systemRequestQueueName())).owner()),
      attachment_(ofMonitor(TraceAttachment::attach(kTraceValue))),
      block_(obtained(os::SharedBlock::allocate(sizeof(TermLink)))),
      reply_(obtained(os::SharedBlock::allocate(kMaxSegmentSize))),
      eventPosted_(obtained(os::Event::create())),
      eventTaken_(obtained(os::Event::create())),
      replyReady_(obtained(os::Event::create())),
      replyTaken_(obtained(os::Event::create())),
      mutex_(obtained(os::Mutex::create())),
      stopped_(obtained(os::Event::create())) {
  // stopped_ is left out on purpose of this record: it is posted and waited for on this side
  // alone.
  link() = {.reply = reply_.address(),
            .eventPosted = eventPosted_.handle(),
            .eventTaken = eventTaken_.handle(),
            .mutex = mutex_.handle(),
            .replyReady = replyReady_.handle(),
            .replyTaken = replyTaken_.handle()};
}

// Runs before any member is destroyed, so the block is still there to take the flag.
Link::~Link() { link().giveUp = TermLink::kOwnerGone; }

// Starts from the attachment's area and replaces what differs here: logging goes to the monitor's
// process, while processId is this one. Each call opens the log queue again for the area it
// returns.
QrnTaskArea Link::taskArea() const {
  QrnTaskArea area = attachment_.taskArea();
  os::Queue::open(kLogQueueName).moveTo(area.logQueue);
  area.logProcess = monitor_;
  area.processId = os::currentProcess();
  return area;
}

// Tries the candidates in order and remembers the id that was installed. The list must not be
// empty, because the last message names its front and back.
OwnerInstallArea Link::install(std::span<const Name<4>> candidates) {
  for (const Name<4> candidate : candidates) {
    const OwnerInstallArea area = askToInstall(candidate);
    if (resultOf(area) == InstallResult::installed) {
      termId_ = candidate;
      return area;
    }
    // Only "in use" moves on to the next candidate, and only when there are several. With W001 to
    // W004, a busy W001 leads to W002, but an undefined W001 ends the search with its own message.
    // A single busy id is reported by name and not as a range.
    if (candidates.size() == 1 || resultOf(area) != InstallResult::inUse) {
      throw std::runtime_error(refusal(candidate, resultOf(area)));
    }
  }
  throw std::runtime_error(std::string(candidates.front().text()) + " to " + std::string(candidates.back().text()) +
                           " are all in use. Define another terminal with CEDA and name it with --id.");
}

// The area serves both ways: the request goes out in it, and the result and the terminal's
// definition are read from it afterwards. Two levels can fail. A call that did not get through
// throws here, while a refusal by the installing program is returned in the area for install() to
// judge.
OwnerInstallArea Link::askToInstall(Name<4> termId) {
  OwnerInstallArea area{.request = {.function = EpiInstallArea::Function::ownedTerminal,
                                    .naming = EpiInstallArea::Naming::byId,
                                    .termId = termId,
                                    .owner = os::currentProcess(),
                                    .link = block_.address<TermLink>()}};
  const Loan loan(bytesOf(area));
  EciParmBlock call{};
  call.callType = XC_CALL_SYNC;
  call.programName = kInstallProgram;
  call.commarea = loan.address();
  call.commareaLength = sizeof area;
  call.blockVersion = BlockVersion::internal;

  const CallCode code = _QrnExternalCall(&call);
  if (code == XC_RC_NO_MONITOR || code == XC_RC_MONITOR_LOST) throw std::runtime_error(kNoMonitor);
  if (code != XC_RC_OK) {
    throw std::runtime_error("the monitor could not install the terminal (call result " + std::to_string(code) +
                             "). See its log.");
  }
  return area;
}

// Waits without a time limit, but also watches the monitor's process, so its end wakes the wait
// too.
std::optional<Event> Link::nextEvent() {
  const os::EventHandle events[] = {stopped_.handle(), eventPosted_.handle()};
  const auto posted = os::waitAny(events, os::kForever, monitor_);
  if (!posted || events[*posted] == stopped_) return std::nullopt;
  // Must come before eventTaken_ is posted. Once the monitor sees that, it may post the next
  // event, and a later reset would wipe out that post and leave the event unseen.
  eventPosted_.reset();
  Event event = copyOf(link().event);
  // Gives the event record back to the monitor, so the copy above has to be complete by now.
  eventTaken_.post();
  return event;
}

// The monitor asks again only after it has copied the reply, so there is no need to wait for that.
void Link::answer(std::string_view reply) {
  link().replyLength = static_cast<std::uint32_t>(copyBytes(reply_.bytes(), asBytes(reply)));
  // Cleared before replyReady_ is posted, or the monitor's acknowledgement of this very reply
  // could be erased. The reply and its length are in place by then as well.
  replyTaken_.reset();
  replyReady_.post();
}

// Copies the input into a block of its own that other processes can get, apart from the reply
// block. False covers both a block that cannot be allocated and a request that is refused.
bool Link::start(std::string_view input) {
  const auto block = os::SharedBlock::allocate(input.size(), os::Sharing::gettable);
  if (!block) return false;
  IceRequest request{.termId = termId_,
                     .data = block->address(),
                     .dataLength = static_cast<std::uint32_t>(copyBytes(block->bytes(), asBytes(input))),
                     .elementType = IceElementType::terminalInput,
                     .dataKind = IceDataKind::queuedInput,
                     .elementKind = IceElementKind::terminalInput,
                     .requestCode = IceRequestCode::add,
                     .subtype = IceSubtype::external};
  return _ICE_MANAGER(&request) == 0;
}

}  // namespace kova::owner
