// The entries that begin and end the use of the interface, name the system and explain a failure.

#include "client/extapi16/epi/event_thread.h"
#include "client/extapi16/epi/monitor_calls.h"

namespace kova::epi {
namespace {

constexpr std::uint8_t kExitOrder = 0x79;

static_assert(sizeof(EpiSystemEntry) == 70 && sizeof(EpiSysError) == 69);

bool isKnownVersion(std::uint32_t version) {
  return version == EPI_VERSION_0_1 || version == EPI_VERSION_1_1 || version == EPI_VERSION_1_2;
}

// The terminals' blocks go only once the event thread has stopped looking at them.
void endSession(AnchorLock& lock) {
  // Taken out of the anchor first, so that new calls find no session and a second end does
  // nothing; the local reference keeps it alive meanwhile.
  const auto session = std::exchange(anchor().session, nullptr);
  if (!session) return;
  anchor().terminated = true;
  session->terminated = true;
  session->eventsChanged.notify_all();
  session->wake.post();

  // The event thread takes this lock again after its wait, so joining it with the lock held could
  // hang for good.
  lock.unlock();
  session->eventThread.join();
  lock.lock();

  session->events.clear();
  for (auto& terminal : session->terminals) {
    if (terminal && terminal->block) terminal->block->abandon();
    // A call under way may still hold the terminal after the table lets go of it.
    if (terminal) terminal->taskReads = false;
    terminal = nullptr;
  }
}

void endSessionAtExit() {
  AnchorLock lock(anchor().lock);
  endSession(lock);
}

}  // namespace

extern "C" EpiResult _KOVA_EpiInitialize(std::uint32_t version) {
  const Call call;
  // Without a session the refusal is EPI_NOT_INITIALISED, which is expected here; EPI_FAILED comes
  // only from the notify-routine check.
  if (call.refusal() == EPI_FAILED) return EPI_FAILED;
  anchor().failure = {};
  // Cleared before the version is checked, so that _KOVA_EpiGetSysError answers even after a
  // failed first attempt.
  anchor().terminated = false;
  if (anchor().session) return EPI_ALREADY_INITIALISED;
  if (!isKnownVersion(version)) return EPI_BAD_VERSION;

  auto session = std::make_shared<Session>();
  session->version = version;
  // The session is published only once it has its wake event; a failure here leaves the anchor
  // without a session, and initialising can be tried again.
  if (const Status status = os::Event::create().moveTo(session->wake); status != Status::ok) {
    return call.fail(systemFailure(status));
  }
  os::addExitRoutine(endSessionAtExit, kExitOrder);
  anchor().session = std::move(session);
  return EPI_OK;
}

extern "C" EpiResult _KOVA_EpiTerminate() {
  Call call;
  if (call.refusal() != EPI_OK) return call.refusal();
  // The result is kept until the session has ended, so a failed removal does not stop the
  // termination.
  const Status removed = os::removeExitRoutine(endSessionAtExit);
  endSession(call.lock());
  return removed == Status::ok ? EpiResult{EPI_OK} : call.fail(systemFailure(removed));
}

extern "C" EpiResult _KOVA_EpiListSystems(std::uint16_t /*ignored1*/, std::uint16_t /*ignored2*/, std::uint16_t* count,
                                          EpiSystemEntry* systems) {
  Call call;
  if (call.refusal() != EPI_OK) return call.refusal();
  if (count == nullptr || systems == nullptr) return call.fail({EPI_CAUSE_NULL_POINTER});
  if (*count == 0) return EPI_NO_ROOM;

  EpiServiceArea area{};
  area.request = EpiServiceArea::Request::systemName;
  const Failure failure = callServiceProgram(call, area);
  // A failure blanks the stored name as well, and the caller's entry is still filled, with a count
  // of 0.
  call.session().listedSystem = failure ? Name<8>::blank() : area.systemName;
  setText(systems->Name, call.session().listedSystem.view());
  setText(systems->Description, "");
  *count = failure ? 0 : 1;
  if (!failure) return EPI_OK;
  call.fail(failure);
  return failure.cause == EPI_CAUSE_NO_MONITOR ? EPI_NO_SYSTEMS : EPI_FAILED;
}

extern "C" EpiResult _KOVA_EpiInquireSystem(std::int16_t index, char name[8]) {
  const Call call(index);
  if (call.refusal() != EPI_OK) return call.refusal();
  if (name == nullptr) return call.fail({EPI_CAUSE_NULL_POINTER});
  // Copies the name without adding a zero byte, unlike setText().
  std::ranges::copy(call.session().listedSystem.view(), name);
  return EPI_OK;
}

// Not a Call, which would erase the failure, and would refuse a notify routine.
extern "C" EpiResult _KOVA_EpiGetSysError(std::int16_t index, EpiSysError* error) {
  const AnchorLock lock(anchor().lock);
  if (anchor().terminated) return EPI_NOT_INITIALISED;
  const auto terminal = anchor().session ? findTerminal(*anchor().session, index) : nullptr;
  if (!terminal && index != EPI_ANY_TERMINAL) return EPI_BAD_INDEX;

  Failure& failure = terminal ? terminal->failure : anchor().failure;
  if (error == nullptr) {
    failure = {EPI_CAUSE_NULL_POINTER};
    return EPI_FAILED;
  }
  error->Cause = failure.cause;
  error->Value = static_cast<std::int32_t>(failure.value);
  setText(error->Text, "");
  // EPI_OK means that there was a failure to tell; with none recorded the fields are still
  // written, but the result is EPI_FAILED.
  return failure ? EPI_OK : EPI_FAILED;
}

}  // namespace kova::epi
