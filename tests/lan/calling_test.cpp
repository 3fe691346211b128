// The link's requests, put straight on its queue, against a scripted partner that it calls.
#include <sys/socket.h>

#include <future>

#include "examples/ship/conversation.h"
#include "monitor/core/dispatcher.h"
#include "monitor/lan/requester.h"
#include "tests/lan/peer.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using namespace lanlink;
using testing::StartsWith;

// As if the adapter had failed: every socket of the process that listens, but the one given, stops. The link finds
// out at its next probe, when the session of `former` ends, and recovers.
void failTheAdapter(Peer& former, int keptDescriptor = -1) {
  for (int descriptor = 0; descriptor < 256; ++descriptor) {
    int listens = 0;
    socklen_t size = sizeof listens;
    getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listens, &size);
    if (listens != 0 && descriptor != keptDescriptor) shutdown(descriptor, SHUT_RDWR);
  }
  os::setClockSpeed(1000);
  EXPECT_EQ(former.receive(), Peer::kHungUp);
  os::setClockSpeed(1);

  // This waits until the recovery is over.
  monitor::LanRequester().ask({.code = NbqCode::disconnect});
}

class Calling : public testing::Test {
 protected:
  static NbqRequest ask(const NbqRequest& request) { return monitor::LanRequester().ask(request); }
  static std::future<NbqRequest> begin(const NbqRequest& request) {
    return std::async(std::launch::async, ask, request);
  }

  [[nodiscard]] NbqRequest allocation(PartnerType type = PartnerType::translated) const {
    return {.code = NbqCode::allocate,
            .data = hello.address(),
            .link = {.type = type, .sysId = "BBBB", .name = "SYSB"},
            .dataLength = 5,
            .attach = {"CPMI"}};
  }
  [[nodiscard]] NbqResult send(Ticket conversation) const {
    return ask({.code = NbqCode::send, .entry = conversation, .data = hello.address(), .dataLength = 5}).result;
  }
  static std::string receive(Ticket conversation) {
    std::array<Byte, 16> data{};
    const Loan loan(data);
    const NbqRequest answer = ask({.code = NbqCode::receive, .entry = conversation, .data = loan.address()});
    return answer.result == NbqResult::done ? std::string(asText(Bytes(data).first(answer.dataLength))) : "failed";
  }

  Peer acceptedCall(const std::string& status = "00") {
    Peer peer(listener);
    EXPECT_THAT(peer.receive(), StartsWith("81"));
    peer.send(sized(128, "82" + status));
    return peer;
  }

  TwoSystems systems;
  net::Socket listener = net::listenOn(systems.farPort);
  std::optional<HostedMonitor> host{std::in_place};
  Loan hello{asBytes("HELLO")};
};

TEST_F(Calling, HoldsLevel2ConversationsTurnByTurn) {
  auto first = begin(allocation());
  Peer busy(listener, "12");
  Peer peer(listener);
  const std::string bind = peer.receive();
  EXPECT_EQ(bind.substr(0, 18), plain("813230 0000 1000 0040"));
  EXPECT_EQ(bind.substr(30), sized(113, hexOf("SAAAASYSA    ") + "5600 4C"));

  auto second = begin(allocation());
  peer.send(sized(128, "8200"));
  EXPECT_EQ(peer.receive(), attachMessage("0100", hexOf("HELLO"), hexOf("CPMI")));
  EXPECT_THAT(peer.receive(), StartsWith("0102000500"));
  const Ticket one = first.get().entry;
  const Ticket two = second.get().entry;

  EXPECT_EQ(send(one), NbqResult::notInSendState);
  peer.send(dataMessage("0100", hexOf("ONE")));
  peer.send(dataMessage("0200", hexOf("TWO"), "01"));
  EXPECT_EQ(receive(two), "TWO");
  EXPECT_EQ(send(two), NbqResult::stale);
  EXPECT_EQ(receive(one), "ONE");
  EXPECT_EQ(send(one), NbqResult::done);
  EXPECT_EQ(peer.receive(), dataMessage("0100", hexOf("HELLO")));

  auto exclusive = begin(allocation(PartnerType::native));
  EXPECT_EQ(ask({.code = NbqCode::free, .entry = one}).result, NbqResult::done);
  EXPECT_EQ(peer.receive(), endMessage("0100"));
  EXPECT_THAT(peer.receive(), StartsWith("0103000500"));  // a new number: 1 may still be under way
  peer.send(dataMessage("0100", hexOf("LATE")));
  EXPECT_EQ(peer.receive(), endMessage("0100"));
  EXPECT_EQ(send(exclusive.get().entry), NbqResult::notInSendState);
  EXPECT_EQ(send(one), NbqResult::stale);

  EXPECT_EQ(ask({.code = NbqCode{80}}).result, NbqResult::notServed);
  EXPECT_EQ(ask({.code = NbqCode::disconnect, .link = {.name = "SYSB"}}).result, NbqResult::done);
  EXPECT_EQ(peer.receive(), Peer::kHungUp);
}

TEST_F(Calling, MarksTheConversationsThatItBeginsAsListener) {
  Peer peer(systems.nearPort);
  EXPECT_THAT(peer.ask(bindFrom("SBBBBSYSB")), StartsWith("8200"));
  EXPECT_EQ(ask(allocation()).result, NbqResult::done);
  EXPECT_THAT(peer.receive(), StartsWith("0101800500"));
}

TEST_F(Calling, AnswersEveryWayInWhichAConnectFails) {
  for (const auto& [status, result] :
       {std::pair{"FE", NbqResult::refused}, {"FD", NbqResult::unknownSystem}, {"FF", NbqResult::noResources}}) {
    auto request = begin(allocation());
    EXPECT_EQ(acceptedCall(status).receive(), Peer::kHungUp);
    EXPECT_EQ(request.get().result, result);
  }
  auto unanswered = begin(allocation());
  Peer(listener).receive();
  EXPECT_EQ(unanswered.get().result, NbqResult::sessionFailed);

  listener = {};
  EXPECT_EQ(ask(allocation()).result, NbqResult::callFailed);
  EXPECT_EQ(ask({.code = NbqCode::allocate, .link = {.name = "NOBODY"}}).result, NbqResult::callFailed);
}

TEST_F(Calling, RefusesAConversationBeyondItsTable) {
  constexpr int kConversations = 512;
  auto first = begin(allocation());
  Peer peer = acceptedCall();
  const NbqRequest opened = first.get();
  ASSERT_EQ(opened.result, NbqResult::done);
  std::vector<Ticket> conversations{opened.entry};
  while (conversations.size() < kConversations) {
    const NbqRequest answer = ask(allocation());
    ASSERT_EQ(answer.result, NbqResult::done) << conversations.size();
    conversations.push_back(answer.entry);
  }
  EXPECT_EQ(ask(allocation()).result, NbqResult::noResources);
  EXPECT_EQ(ask({.code = NbqCode::free, .entry = conversations.front()}).result, NbqResult::done);
  EXPECT_EQ(ask(allocation()).result, NbqResult::done);
}

TEST_F(Calling, FallsBackToLevel1) {
  auto request = begin(allocation());
  const Peer declined = acceptedCall("F6");
  Peer peer(listener);
  EXPECT_EQ(peer.receive(), sized(34, hexOf("10SYSA    CPMI")));
  EXPECT_EQ(peer.ask("0000"), "000005000000");
  EXPECT_EQ(peer.receive(), hexOf("HELLO"));
  peer.send("0100 0300 0000");
  peer.send(hexOf("BYE"));
  EXPECT_EQ(receive(request.get().entry), "BYE");
  EXPECT_EQ(peer.receive(), Peer::kHungUp);
}

TEST_F(Calling, ASilentPartnerDoesNotHoldUpTheShutdown) {
  const auto converse = [](command::Task& task) { example::Conversation(task, "BBBB").exchange(asBytes("HELLO")); };
  for (int i = 0; i < 3; ++i) host->start(converse);
  Peer peer(listener);
  peer.receive();
  listener = {};
  host.reset();
  EXPECT_EQ(peer.receive(), Peer::kHungUp);
}

TEST_F(Calling, RecoversAnAdapterThatHasFailed) {
  Peer former(systems.nearPort);
  failTheAdapter(former, listener.descriptor());
  EXPECT_THAT(Peer(systems.nearPort).ask(bindFrom("SBBBBSYSB")), StartsWith("8200"));
}

// Beyond 95 percent of the partner table a session is not kept for later conversations once its last one ends.
// The entries that the monitor reserves for callers on which it has yet to decide fill it here.
TEST_F(Calling, GivesUpAnIdleSessionOnlyWhenPartnersCrowdTheTable) {
  constexpr int kCrowded = 509 * 95 / 100 + 1;  // entries in use
  constexpr int kInUse = 2;                     // this system and SYSB
  auto first = begin(allocation());
  Peer peer = acceptedCall();
  const NbqRequest opened = first.get();
  ASSERT_EQ(opened.result, NbqResult::done);
  EXPECT_THAT(peer.receive(), StartsWith("01010005"));
  const auto reserve = [&](int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(ask({.code = NbqCode::accept, .entry = opened.session}).result, NbqResult::done);
  };

  reserve(kCrowded - kInUse - 1);
  EXPECT_EQ(ask({.code = NbqCode::free, .entry = opened.entry}).result, NbqResult::done);
  EXPECT_EQ(peer.receive(), endMessage("0100"));
  const NbqRequest second = ask(allocation());
  ASSERT_EQ(second.result, NbqResult::done);
  EXPECT_THAT(peer.receive(), StartsWith("01020005")) << "on the same session";

  reserve(1);
  EXPECT_EQ(ask({.code = NbqCode::free, .entry = second.entry}).result, NbqResult::done);
  EXPECT_EQ(peer.receive(), endMessage("0200"));
  auto third = begin(allocation());
  ASSERT_EQ(peer.receive(), Peer::kHungUp) << "the session has ended with its last conversation";
  const Peer next = acceptedCall();
  EXPECT_EQ(third.get().result, NbqResult::done);
}

TEST(Adapters, StopApartAndFailTogether) {
  const TwoSystems systems;
  const std::string secondPort = freePort();
  writeFile(workPath("kova.toml"), readFile(workPath("kova.toml")) + "[netbios1]\nlisten = '" + secondPort + "'\n");
  HostedMonitor host;
  QrnTaskArea* const area = &host.core().taskArea();
  Peer peer(secondPort);
  EXPECT_THAT(peer.ask(bindFrom("SBBBBSYSB")), StartsWith("8200"));

  EXPECT_EQ(_LANLINK(area, Function::stop, 0), 0U);
  EXPECT_EQ(peer.ask(attachMessage("0100", "E2E8D5C3")), dataMessage("0100", "E2E8D5C3", "01"));
  ASSERT_TRUE(host.core().dispatcher().waitUntilIdle(kPatience));

  const net::Socket squatter = net::listenOn(systems.nearPort);
  EXPECT_EQ(StartResult{_LANLINK(area, Function::start, 0)}, StartResult::resetFailed);
  EXPECT_EQ(peer.receive(), Peer::kHungUp);
}

// An adapter that has fewer sessions than the link asks for says so, and gives what it has. The link takes that, and
// asks no more when it recovers the adapter.
TEST(Adapters, MakeDoWithTheSessionsThatTheyHave) {
  const TwoSystems systems;
  define("system SET sysName=SYSA sysId=AAAA netbiosSessions=254");  // the link asks for one more
  const HostedMonitor host;
  Peer former(systems.nearPort);
  EXPECT_THAT(former.ask(bindFrom("SBBBBSYSB")), StartsWith("8200"));
  failTheAdapter(former);
  EXPECT_THAT(Peer(systems.nearPort).ask(bindFrom("SBBBBSYSB")), StartsWith("8200"));
}

}  // namespace
}  // namespace kova::test
