/*
 * Drives one pseudo-terminal through the presentation interface and turns its notify callback into
 * something that can be awaited. The connections share one doorbell, whose mutex guards both the
 * count that starts and ends the interface and the counter that wakes waiters. A terminal is added
 * on construction; then start or reply sends input, and what comes back is polled or awaited as
 * events.
 */
#include "tests/support/terminal/connection.h"

#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "tests/support/wait.h"

namespace kova::test {
namespace {

// Rung by the notify routine of every connection.
struct Doorbell {
  std::mutex mutex;
  std::condition_variable rung;
  std::uint64_t rings = 0;
  unsigned connections = 0;
};

// Never destroyed: a notify routine may still be running when the process exits.
Doorbell& doorbell() {
  static Doorbell& instance = *std::make_unique<Doorbell>().release();
  return instance;
}

void ring(std::int16_t /*index*/) {
  const std::lock_guard lock(doorbell().mutex);
  ++doorbell().rings;
  doorbell().rung.notify_all();
}

void require(EpiResult result, std::string_view what, std::int16_t index) {
  // The cause and value are fetched only after a failure, for the exception's text.
  if (result == EPI_OK) return;
  EpiSysError error{};
  _KOVA_EpiGetSysError(index, &error);
  throw std::runtime_error("cannot " + std::string(what) + ": result " + std::to_string(result) + ", cause " +
                           std::to_string(error.Cause) + ", value " + std::to_string(error.Value));
}

const char* orNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

Connection::InterfaceUse::InterfaceUse() {
  const std::lock_guard lock(doorbell().mutex);
  // The count goes up only after this has succeeded, so a failed start leaves it at 0 and the next
  // connection tries again.
  if (doorbell().connections == 0) require(_KOVA_EpiInitialize(EPI_VERSION_1_2), "initialise", EPI_ANY_TERMINAL);
  ++doorbell().connections;
}

Connection::InterfaceUse::~InterfaceUse() {
  const std::lock_guard lock(doorbell().mutex);
  if (--doorbell().connections == 0) _KOVA_EpiTerminate();
}

// The buffer holds 65535 bytes, the most that the 16-bit size of an event can express.
Connection::Connection(const std::string& id, const std::string& model)
    : buffer_(std::numeric_limits<std::uint16_t>::max()), bufferLoan_(buffer_) {
  EpiTermDetailsWithId answer{};
  const auto add = [&] {
    return _KOVA_EpiAddTerminal(nullptr, nullptr, orNull(id), orNull(model), ring, &answer, &index_);
  };
  // The first call after the monitor was restarted only reports that.
  EpiResult result = add();
  if (result == EPI_FAILED) result = add();
  require(result, "add a terminal", EPI_ANY_TERMINAL);
  id_ = answer.TermId;
  details_ = answer.Details;
}

bool Connection::start(std::string_view input) {
  const EpiResult result = _KOVA_EpiStartTran(index_, nullptr, input.data(), static_cast<std::uint16_t>(input.size()));
  if (result == EPI_TRANSACTION_RUNNING) return false;
  require(result, "start a transaction", index_);
  return true;
}

void Connection::reply(std::string_view input) {
  require(_KOVA_EpiReply(index_, input.data(), static_cast<std::uint16_t>(input.size())), "reply", index_);
}

void Connection::beginDelete() { require(_KOVA_EpiDelTerminal(index_), "delete the terminal", index_); }

std::optional<Connection::Event> Connection::pollEvent() {
  EpiEvent event{.Data = bufferLoan_.address().raw(), .Size = static_cast<std::uint16_t>(buffer_.size())};
  const EpiResult result = _KOVA_EpiGetEvent(index_, EPI_NO_WAIT, &event);
  if (result == EPI_NO_EVENT) return std::nullopt;
  // This result also delivers an event; it only adds that others are queued.
  if (result != EPI_MORE_EVENTS) require(result, "get an event", index_);
  return Event{event.Kind, std::string(asText(buffer_).substr(0, event.Size))};
}

std::optional<Connection::Event> Connection::awaitEvent() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The lock is held from the poll to the wait. A ring in between has to wait for the mutex, so it
  // raises the counter only once the wait has let go, and is not lost.
  std::unique_lock lock(doorbell().mutex);
  while (true) {
    if (auto event = pollEvent()) return event;
    const std::uint64_t seen = doorbell().rings;
    // A ring may be for another connection. The loop then polls again, against the same deadline,
    // so that others' traffic cannot prolong the wait.
    if (!doorbell().rung.wait_until(lock, deadline, [seen] { return doorbell().rings != seen; })) return std::nullopt;
  }
}

}  // namespace kova::test
