// One LAN adapter: its names, its control blocks, and the receives and listens that it keeps outstanding.
// The end of a command puts the request that owns its block on the link's queue. Used under the transport's lock.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "intersys/lanlink/host.h"
#include "platform/ipc/memory.h"

namespace kova::lanlink {

// Higher ones are served first, so a session is known before its first message, and a send's end before the answer.
enum class Priority : std::uint8_t { receive = 1, step = 2, listen = 3, failure = 5 };

void enqueue(os::QueueHandle queue, const NbqRequest& request, Priority priority);

// That the session which a command names is over, or was never there: NetBIOS would refuse a HANG UP of it.
[[nodiscard]] bool tellsOfEndedSession(netbios::Code code);

struct NbPoolNcb {
  netbios::Ncb ncb;
  Far<NbqRequest> owner;  // null while the block is free
  os::QueueHandle queue;
  Priority priority;
};

class NbAdapter {
 public:
  enum class State { stopped, failed, ready };

  NbAdapter(const Host& host, Byte number) : host_(host), number_(number) {}

  StartResult start(os::QueueHandle queue);

  // Withdraws every command, and gives the requests that will therefore never come back from one.
  std::vector<NbqRequest*> withdraw();

  // These two follow withdraw().
  void recover();
  void stop();

  void probe();
  void fail() { state_ = state_ == State::stopped ? state_ : State::failed; }

  [[nodiscard]] State state() const { return state_; }
  [[nodiscard]] const netbios::NodeAddress& nodeAddress() const { return nodeAddress_; }

  // Tells the link of a session that NetBIOS has ended.
  using SessionEnded = std::function<void(Byte lsn)>;

  // Issues the LISTENs, or the RECEIVE ANYs, that are idle. False when one is refused. A RECEIVE ANY that is refused
  // because a session has ended is issued again, once `ended` has been told of that session.
  bool listen();
  bool receive(const SessionEnded& ended = [](Byte) {});
  [[nodiscard]] bool isListening() const { return listens()[0].owner && listens()[1].owner; }

  // False when none is free: the request is then queued again as soon as one is.
  bool takeNcb(NbqRequest& request);

  // Takes the block from a request whose command has ended, and tells what became of that.
  netbios::Ncb giveBack(NbqRequest& request);

  // With the request's block, which a refusal gives back: false, or the code of the refusal. Otherwise the request
  // comes back as `next`.
  bool call(NbqRequest& request, Name<8> partner);
  netbios::Code send(NbqRequest& request, NbqCode next, Far<> first, std::size_t firstLength,
                     std::size_t dataLength = 0);

  netbios::Code sendAndWait(Byte lsn, ConstBytes message) const;
  void hangUp(Byte lsn) const;

 private:
  static constexpr std::size_t kMostPooled = 32;
  static constexpr std::size_t kMostReceives = 4;
  static constexpr std::size_t kNames = 2;

  // All that NetBIOS and the queue know by far address. The receives take the first blocks of the pool.
  struct Blocks {
    std::array<NbPoolNcb, kMostPooled> pool;
    std::array<NbPoolNcb, kNames> listens;
    std::array<NbqRequest, kMostReceives> receiveOwners;
    std::array<NbqRequest, kNames> listenOwners;
  };

  netbios::Code run(netbios::Ncb& ncb) const;
  netbios::Code reset(netbios::Resources& counts, Byte lsn = 0) const;
  netbios::Code allocateResources();
  void freeResources();
  bool claimResources();
  StartResult open();
  bool readNodeAddress();
  bool addNames();
  void assign(NbPoolNcb& block, NbqRequest& owner);
  netbios::Code issue(NbqRequest& owner, NbqCode next, Priority priority, netbios::Ncb command);
  netbios::Code keepOutstanding(NbPoolNcb& block, NbqRequest& owner, const netbios::Ncb& command);

  [[nodiscard]] netbios::NetName localName(std::string_view prefix) const;
  [[nodiscard]] const std::array<NbPoolNcb, kNames>& listens() const { return blocks_.listens; }
  [[nodiscard]] netbios::Resources wanted() const { return {sessions_, static_cast<Byte>(poolSize_ + kNames), kNames}; }

  template <class T>
  Far<T> addressOf(const T& part) const {
    return blocksLoan_.address<T>().plus(static_cast<std::size_t>(bytesOf(part).data() - bytesOf(blocks_).data()));
  }

  static void NbPost(netbios::Ncb* completed);

  const Host& host_;
  Byte number_;
  State state_ = State::stopped;
  os::QueueHandle queue_{0};
  Byte sessions_ = 0;
  std::size_t poolSize_ = kMostPooled;
  netbios::Resources granted_{};  // by the last RESET that granted anything; none before the first
  netbios::NodeAddress nodeAddress_{};
  std::array<netbios::NetName, kNames> names_{};
  std::array<Byte, kNames> nameNumbers_{};
  Blocks blocks_{};
  Loan blocksLoan_{bytesOf(blocks_)};
  Loan postLoan_{NbPost};
  std::vector<os::PrivateBlock> receiveBuffers_;
  std::deque<NbqRequest*> waiting_;  // for a block
};

}  // namespace kova::lanlink
