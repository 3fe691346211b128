// An adapter from one RESET to the next: its names, its sessions and the commands that are outstanding.
// It has a thread for incoming calls and one for each session, which keep it alive. Any thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <shared_mutex>

#include "platform/netbios/session.h"

namespace kova::netbios {

inline constexpr Resources kMostResources{.sessions = 254, .commands = 254, .names = 254};

class Adapter : public std::enable_shared_from_this<Adapter> {
 public:
  Adapter(Configuration configuration, Resources resources)
      : configuration_(std::move(configuration)), resources_(resources) {}

  // False when its address cannot be listened on.
  bool open();

  // Ends the sessions. No post routine is called afterwards.
  void close();

  // Any command but RESET.
  Code run(Ncb& ncb);

  [[nodiscard]] bool hasHadSession();

  // Ends the session that the command names, or for a RECEIVE ANY the one that opened last, as if it had failed
  // just before, and gives the code with which the command is to be refused at once.
  Code endUnder(Ncb& ncb, Code refusal);

 private:
  using Lock = std::unique_lock<std::mutex>;

  Code addName(Ncb& ncb);
  Code cancel(const Ncb& ncb);
  Code hangUp(Byte lsn);
  Code send(Ncb& ncb);
  Code await(Ncb& ncb, std::deque<Ncb*>& outstanding);
  Code call(Ncb& ncb);

  void takeCalls();
  void answerCall(net::Channel channel);
  void makeCall(std::uint64_t serial, const Call& call);
  void serve(Lock& lock, Ncb& opener, const std::shared_ptr<Session>& session);
  Ncb* nextReceive(Lock& lock, Byte lsn, const std::shared_ptr<Session>& session);

  [[nodiscard]] bool hasName(const NetName& name) const { return std::ranges::count(names_, name) != 0; }
  [[nodiscard]] bool hasRoom() const { return sessions_.size() + calls_.size() < resources_.sessions; }

  const Configuration configuration_;
  const Resources resources_;
  net::Socket listener_;

  std::mutex mutex_;
  std::shared_mutex posting_;  // held over a post routine that runs without mutex_
  std::condition_variable changed_;
  bool closed_ = false;
  bool failed_ = false;
  std::vector<NetName> names_;
  std::map<Byte, std::shared_ptr<Session>> sessions_;
  Byte lastLsn_ = 0;
  std::deque<Ncb*> listens_;
  std::deque<Ncb*> receives_;
  std::map<std::uint64_t, Ncb*> calls_;  // by serial number, since a cancelled block may be used again at once
  std::uint64_t lastCall_ = 0;
  unsigned unansweredCalls_ = 0;
};

}  // namespace kova::netbios
