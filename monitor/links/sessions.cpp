/*
 * Hands out numbered sessions within each connection's limit and keeps the table of those in use.
 * open() claims a number, find() and release() work on the record's address in the table, and a
 * Session's destructor calls close(), which frees the number and wakes the waiters. A release only
 * hides the record: the number stays taken until the Session ends.
 */
#include "monitor/links/sessions.h"

#include "monitor/core/task.h"
#include "platform/base/text.h"

namespace kova::monitor {
namespace {

// Sessions are -001, -002 and so on.
constexpr unsigned kMostSessions = 999;

// For a connection that names no size; and what a block's 16-bit size can say.
constexpr std::size_t kUsualDataSize = 32767;
constexpr std::size_t kLargestBuffer = 0xFFFF;

// A bufferSize of 0 gives the header and 32767 bytes. One of 65535 would pass the limit with the
// header added, so the whole stays at 65535 and fits the block's size field.
std::size_t bufferSizeFor(const ConnectionEntry& connection) {
  return std::min(
      sizeof(ProtocolRequest) + (connection.bufferSize != 0 ? connection.bufferSize.value() : kUsualDataSize),
      kLargestBuffer);
}

}  // namespace

// bufferLoan_ is declared before record_, so it exists when record_ takes its address.
Session::Session(Sessions& table, Name<4> id, Far<ConnectionEntry> connection)
    : table_(table),
      buffer_(bufferSizeFor(*connection.get())),
      record_{.id = id, .connection = connection, .buffer = bufferLoan_.address<ProtocolRequest>()} {
  buffer() = {.size = static_cast<std::uint16_t>(buffer_.size()),
              .connection = connection,
              .state = ConversationState::receive};
}

// close() locks the table's mutex, so the last reference must not be dropped while that is held.
Session::~Session() { table_.close(record_.id); }

void Session::attach(Task& task) {
  task.block().eibTrmId = record_.id;
  if (onAttach) onAttach(task);
}

bool Session::assign(AssignItem item, Bytes value) {
  const ConnectionEntry& connection = *record_.connection.get();
  switch (item) {
    case AssignItem::facility: copyPadded(value, bytesOf(record_.id)); return true;
    case AssignItem::prinSysId: copyPadded(value, bytesOf(connection.sysId)); return true;
    case AssignItem::netName: copyPadded(value, bytesOf(connection.netName)); return true;
    default: return false;
  }
}

std::shared_ptr<Session> Sessions::open(Far<ConnectionEntry> connection, os::EventHandle whenFree) {
  const std::scoped_lock lock(mutex_);
  const auto inUse = std::ranges::count_if(uses_, [&](const auto& use) { return use.second.connection == connection; });
  // A sessionCount of 0 still allows one session.
  const bool hasRoom = inUse < std::max<std::uint16_t>(connection.get()->sessionCount, 1);
  for (unsigned number = 1; hasRoom && number <= kMostSessions; ++number) {
    // Numbers are shared by all connections: with -001 and -003 in use, the next is -002.
    const Name<4> id("-" + decimalDigits(number, 3));
    if (uses_.contains(id)) continue;
    auto session = std::make_shared<Session>(*this, id, connection);
    uses_[id] = {connection, session->address()};
    return session;
  }
  // Still under the lock that the count was made under, so a session that ends from now on posts
  // this event.
  if (whenFree) waiters_.push_back(whenFree);
  return nullptr;
}

Far<MirrorSession> Sessions::find(Name<4> id) {
  const std::scoped_lock lock(mutex_);
  const auto found = uses_.find(id);
  return found == uses_.end() ? nullptr : found->second.record;
}

bool Sessions::release(Name<4> id) {
  const std::scoped_lock lock(mutex_);
  const auto found = uses_.find(id);
  return found != uses_.end() && std::exchange(found->second.record, nullptr);
}

void Sessions::close(Name<4> id) {
  const std::scoped_lock lock(mutex_);
  uses_.erase(id);
  // Every waiter is posted, whichever connection the session was on, so a woken caller may still
  // find no room.
  for (const os::EventHandle waiter : std::exchange(waiters_, {})) waiter.post();
}

}  // namespace kova::monitor
