// The sessions on which tasks serve the conversations that partners have begun. Any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/conversation.h"
#include "common/terminal_entry.h"
#include "monitor/core/facility.h"

namespace kova::monitor {

class Sessions;

// A task's facility. It counts against its connection's sessions for as long as it lives.
class Session : public Facility {
 public:
  Session(Sessions& table, Name<4> id, Far<ConnectionEntry> connection);
  ~Session() override;

  [[nodiscard]] Far<MirrorSession> address() const { return recordLoan_.address<MirrorSession>(); }
  [[nodiscard]] ProtocolRequest& buffer() { return *recordIn<ProtocolRequest>(Bytes(buffer_)); }

  // Set by the link: called on the task's thread before its program runs.
  std::function<void(Task&)> onAttach;

  void attach(Task& task) override;
  void detach(Task&) override {}
  bool assign(AssignItem item, Bytes value) override;

 private:
  Sessions& table_;
  std::vector<Byte> buffer_;
  Loan bufferLoan_{buffer_};
  MirrorSession record_;
  Loan recordLoan_{bytesOf(record_)};
};

class Sessions {
 public:
  // Null when the connection's sessions are all in use; `whenFree` is then posted as soon as one has ended.
  std::shared_ptr<Session> open(Far<ConnectionEntry> connection, os::EventHandle whenFree = os::EventHandle(0));

  // Null once the session has been released.
  Far<MirrorSession> find(Name<4> id);
  bool release(Name<4> id);

 private:
  friend class Session;

  struct Use {
    Far<ConnectionEntry> connection;
    Far<MirrorSession> record;
  };

  void close(Name<4> id);

  std::mutex mutex_;
  std::map<Name<4>, Use> uses_;
  std::vector<os::EventHandle> waiters_;
};

}  // namespace kova::monitor
