// The link's protocol: serves one request or step at a time, and owns the tables. A request is answered, or kept:
// under a command, or on a list of those that wait. Between two steps anything may have ended, so a request
// holds tickets and never pointers. Used under the transport's lock.
#pragma once

#include "intersys/lanlink/adapter.h"
#include "intersys/lanlink/tables.h"

namespace kova::lanlink {

class Links {
 public:
  Links(const Host& host, os::QueueHandle queue);

  void serve(NbqRequest& request);

  [[nodiscard]] NbAdapter& adapter(Byte number) { return adapters_[number % netbios::kAdapterCount]; }

  // Why a session ends, which decides what is still to be done about it.
  enum class Ending {
    hangUp,        // NetBIOS still holds it
    alreadyEnded,  // NetBIOS has said that it is over, and would refuse a HANG UP
    adapterStops,  // hung up, and a partner that goes with it is not logged: the link is ending
  };

  // Ends all that runs over the adapter, before it is reset.
  void abandon(Byte adapterNumber, Ending ending);

 private:
  static constexpr std::uint16_t kMostSessions = 509;
  static constexpr std::uint16_t kMostConversations = 512;

  enum class Tell { nobody, partner };

  // links.cpp: what the commands of an adapter bring
  void dispatch(NbqRequest& request);
  void answer(NbqRequest& request, NbqResult result) const;
  void wakeWaiting(NbPartner& partner) const;
  void takeMessage(NbqRequest& owner);
  void takeLevel2Message(NbSession& session, ConstBytes message);
  void takeAdapterFailure(NbqRequest& request);
  netbios::Code sendHeader(NbqRequest& request, NbqCode next, ConstBytes header, std::size_t dataLength = 0);
  NbSession* finishSend(NbqRequest& request);
  static Ending endingAfter(netbios::Code code);

  // calling.cpp: sessions that this side begins
  void connect(NbqRequest& request);
  void call(NbqRequest& request);
  void sendBind(NbqRequest& request);
  void failCall(NbqRequest& request, Ending ending = Ending::hangUp);
  void finishBind(NbqRequest& request);
  void takeBindReply(NbSession& session, BindStatus status);
  [[nodiscard]] NbBind2 bindFor(const NbqRequest& request);
  [[nodiscard]] Name<8> localName(Byte adapterNumber);

  // listening.cpp: sessions that a partner begins
  void takeSession(NbqRequest& owner);
  void takeBind(NbSession& session, ConstBytes message);
  void takeLevel1Bind(NbSession& session, const NbBind1& bind);
  void accept(NbqRequest& request);
  void installPartner(NbqRequest& request);
  BindStatus install(NbPartner& partner, const NbSession& session, NbqResult verdict);
  void sendBindReply(NbqRequest& request);

  // sessions.cpp: their ends
  NbPartner* partnerNamed(Name<8> name);
  NbSession*& directoryEntry(Byte adapterNumber, Byte lsn);
  void enter(NbSession& session, Byte lsn);
  void endSession(NbSession& session, Ending ending = Ending::hangUp);
  void endSessionNumbered(Byte adapterNumber, Byte lsn);  // one that NetBIOS has ended, if it is known
  void losePartner(NbPartner& partner, Ending ending);
  void release(NbqRequest& request);
  void disconnect(NbqRequest& request);

  // conversations.cpp: the monitor's requests
  void allocate(NbqRequest& request);
  void allocateOn(NbSession& session, NbqRequest& request);
  void sendAttach(NbqRequest& request);
  void getAttach(NbqRequest& request);
  void send(NbqRequest& request);
  void sendData(NbqRequest& request);
  void sendLevel1Data(NbqRequest& request);
  void finishData(NbqRequest& request);
  void failSend(NbqRequest& request, netbios::Code refusal, Tell tell = Tell::partner);
  void receive(NbqRequest& request);
  void free(NbqRequest& request);
  NbConversation* beginConversation(NbSession& session, std::uint16_t number, bool here);
  void endConversation(NbConversation& conversation, Tell tell);
  void dropConversation(NbConversation& conversation);

  // arrivals.cpp: what the partner sends in them
  void takeAttach(NbSession& session, std::uint16_t number, ConstBytes message);
  void takeData(NbSession& session, std::uint16_t number, ConstBytes message);
  void takeLevel1Message(NbSession& session, ConstBytes message);
  void deliver(NbConversation& conversation, ConstBytes data, LastFlag flag);
  void handOver(NbConversation& conversation, NbqRequest& receiver, ConstBytes data, LastFlag flag);
  bool sendEnd(NbSession& session, std::uint16_t number);
  static NbConversation* numbered(const NbSession& session, std::uint16_t number);

  const Host& host_;
  os::QueueHandle queue_;
  std::array<NbAdapter, netbios::kAdapterCount> adapters_;
  Table<NbPartner, kMostSessions> partners_{1};
  Table<NbSession, kMostSessions> sessions_{2};
  Table<NbConversation, kMostConversations> conversations_{3};
  NbPartner& local_ = *partners_.take();
  std::array<std::array<NbSession*, 0x100>, netbios::kAdapterCount> directory_{};  // by session number
};

}  // namespace kova::lanlink
