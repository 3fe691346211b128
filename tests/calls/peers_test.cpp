// Each side of a call against a peer that does not keep the rules, and the registry of systems.
#include <thread>

#include "client/callstub/callstub.h"
#include "client/msgrelay/msgrelay.h"
#include "client/xcalls/xcalls.h"
#include "common/global_area.h"
#include "common/pending_calls.h"
#include "common/request_queue.h"
#include "common/system_names.h"
#include "common/task_area.h"
#include "tests/calls/fixture.h"

namespace kova::test {
namespace {

// A request for SCRIPT in an area of this process, as the stub would make it.
struct HandMadeSlot {
  // The area is given to the monitor before its address is sent, since the monitor works in this
  // very memory and not in a copy.
  explicit HandMadeSlot(os::ProcessId monitor) {
    slot = {.header = RelayHeader::of<EciRequestSlot>(MessageKind::call),
            .appPid = os::currentProcess(),
            .slotNumber = 2,
            .block = {{.callType = XC_CALL_SYNC, .programName = "SCRIPT"}}};
    area.giveTo(monitor);
  }

  // The slot refers into this area, so the area has to stay declared first. Both exist by the time
  // the constructor's body fills the slot.
  os::SharedBlock area = *os::SharedBlock::allocate(sizeof(EciRequestSlot));
  EciRequestSlot& slot = *area.as<EciRequestSlot>();
};

class RogueClient : public CallFixture {
 protected:
  RogueClient() {
    RELAY_STARTTRANSPORT();
    Relay_GetKovaSessionId("KOVA", &server);
  }

  // The slot goes by address, so the answer appears in the slot itself and the message that comes
  // back only tells that it is there. If no call message arrives in time, the result is 1.
  CallCode exchange(EciRequestSlot& slot) const {
    relayMessage(server, slot);
    return ReceivedMessage(30).kind() == MessageKind::call ? slot.replyRc.value() : CallCode{1};
  }

  os::ProcessId server = os::kNoProcess;
};

TEST_F(RogueClient, CannotStopOrMisleadTheListener) {
  for (const MessageKind kind :
       {MessageKind::call, MessageKind::stop, MessageKind::recall, MessageKind::stateChanged}) {
    // These messages are nothing but a header, although the kinds they claim normally bring a
    // larger record. A bare stop must not end the listener either.
    RelayHeader bare = RelayHeader::of<RelayHeader>(kind);
    ASSERT_EQ(relayMessage(server, bare, Transfer::asCopy), RELAY_RC_OK);
  }
  HandMadeSlot made(server);
  EciRequestSlot copy = made.slot;
  // The copy names the monitor as the client that is waiting for the answer.
  copy.appPid = server;
  ASSERT_EQ(relayMessage(server, copy, Transfer::asCopy), RELAY_RC_OK);

  // Neither the global area nor anything else that a notice names may be freed.
  XcAppEndNotice notice{RelayHeader::of<XcAppEndNotice>(MessageKind::appEnded),
                        os::SharedBlock::open(kGlobalAreaName)->address()};
  ASSERT_EQ(relayMessage(server, notice, Transfer::asCopy), RELAY_RC_OK);

  // The length claims 500 bytes, and the buffer address is that of the request slot itself. The
  // call has to be refused before the script is entered.
  made.slot.block.commareaLength = 500;
  made.slot.commareaBuffer = made.area.address();
  EXPECT_EQ(exchange(made.slot), XC_RC_BAD_LENGTH);
  EXPECT_FALSE(entered.isPosted());
  made.slot.block.commareaLength = 0;
  EXPECT_EQ(exchange(made.slot), XC_RC_OK);
  // One post in total means that of all the messages sent so far, only the last, valid call
  // reached the script.
  EXPECT_EQ(*entered.postCount(), 1U);
  EXPECT_EQ(monitor->stop(), 0);
}

TEST_F(RogueClient, CannotFreeItsAreaFromUnderATask) {
  HandMadeSlot made(server);
  const os::SharedBlock script = *os::SharedBlock::allocate(2);
  copyBytes(script.bytes(), asBytes("1G"));
  made.slot.commareaBuffer = script.address();
  made.slot.block.commareaLength = 2;
  relayMessage(server, made.slot);
  // The task must be under way before the notice is sent, because the test is about an area that
  // is in use. The script then stays in progress until the gate is posted.
  ASSERT_TRUE(scriptHasEntered());

  // Only the monitor's own tasks may have a slot sent back.
  made.slot.header.kind = MessageKind::recall;
  relayMessage(server, made.slot);
  XcAppEndNotice notice{RelayHeader::of<XcAppEndNotice>(MessageKind::appEnded), made.area.address()};
  relayMessage(server, notice, Transfer::asCopy);
  // The notice was sent after the recall, so once its effect shows in the slot, the listener is
  // past the recall too. Only then does an empty queue prove that no slot was sent back.
  ASSERT_TRUE(waitUntil([&] { return made.slot.monitorState == MonitorState::appEnded; }));
  EXPECT_EQ(ReceivedMessage(kRelayNoWait).code(), RELAY_RC_TIMEOUT);

  // The address is kept because the block is looked up by it after this process has given up its
  // own hold.
  const Far<> address = made.area.address();
  made.area.free();
  EXPECT_TRUE(os::SharedBlock::get(address));
  gate.post();
  // When the task ends, the monitor's hold goes as well, and the address no longer leads to a
  // block. The lookup is repeated because this happens in another process at its own pace.
  EXPECT_TRUE(waitUntil([&] { return !os::SharedBlock::get(address); }));
  EXPECT_EQ(Request(XC_CALL_SYNC, "1").send(throughRelay), XC_RC_OK);
}

// Answers one request with slot numbers that do not exist, and then with more data than was asked for.
int answerThroughTransport() {
  RELAY_STARTTRANSPORT();
  Relay_RegisterSystem("ROGUE", "ROGU");
  say("ready");
  const ReceivedMessage message(kRelayWaitForever);
  EciRequestSlot& slot = *recordIn<EciRequestSlot>(message.bytes());
  // These stray answers go out ahead of the real one. A client that used such a number as an index
  // without a check would reach outside its slots, and one that accepted a stray as its answer
  // would stop waiting too early.
  for (const std::uint16_t number : {0, 18, 0xFFFF}) {
    EciRequestSlot stray = slot;
    stray.slotNumber = number;
    relayMessage(slot.appPid, stray, Transfer::asCopy);
  }
  // The whole buffer is filled, so bytes beyond the requested length would show up as # if they
  // were copied.
  fillBytes(os::SharedBlock::get(slot.commareaBuffer)->bytes(), '#');
  slot.block.commareaLength = 3000;
  // The address and the callback entry are changed in the reply as well, since the client must
  // keep its own values for both. The copy has to go to the area that the caller passed, not four
  // bytes further on.
  slot.block.commarea = slot.block.commarea.plus(4);
  slot.block.callbackEntry = decltype(slot.block.callbackEntry)(slot.block.commarea.raw());
  relayMessage(slot.appPid, slot);
  return 0;
}

int answerThroughQueue() {
  const os::Queue queue = *os::Queue::create(kRequestServerQueueName);
  say("ready");
  // One call of this serves one request: it waits for the request, copies it as the basis of a
  // reply and lets the given function send as often as it likes. Whatever is sent carries eight #
  // characters of data, more than the four that the client asked for.
  const auto answer = [&](auto reply) {
    const Parcel request = *Parcel::accept(*queue.read());
    Relay16Reply message = *recordIn<Relay16Message>(request.message());
    reply(message, [&](ConstBytes bytes) { Parcel::send(request.replyTo(), {}, bytes, asBytes("########")); });
  };
  answer([](Relay16Reply& reply, auto send) {
    for (const std::uint16_t number : {0, 18, 0xFFFF}) send(bytesOf(Relay16Header{Relay16Header::kCall, number}));
    reply.block.commareaLength = 3000;
    reply.block.commarea = reply.block.commarea.plus(4);
    send(bytesOf(reply));
  });
  // The second request is answered by a header alone that reports a refusal, which the last part
  // of the Relay16 test expects.
  answer([](Relay16Reply& reply, auto send) {
    reply.header.failureKind = Relay16Failure::refused;
    send(bytesOf(reply.header));
  });
  return 0;
}

void expectOnlyFourBytesChanged() {
  Request request(XC_CALL_SYNC, "........");
  // The area has eight characters but only four are offered, so with "........" a correct copy
  // gives "####....". The length, address and callback entry must come back as the caller set
  // them.
  request.commareaLength = 4;
  EXPECT_EQ(request.send(), XC_RC_OK);
  EXPECT_EQ(request.area, "####....");
  EXPECT_EQ(request.commareaLength, 4);
  EXPECT_EQ(request.commarea, request.loan.address());
  EXPECT_FALSE(request.callbackEntry);
}

TEST(RogueMonitor, CannotSteerTheStubsCopies) {
  Child monitor = Child::fork(answerThroughTransport);
  // The call must not start before the rogue has registered, because without a registered system
  // the stub takes the way through Relay16 instead.
  ASSERT_TRUE(monitor.waitForOutput("ready"));
  expectOnlyFourBytesChanged();
}

TEST(RogueMonitor, CannotSteerTheCopiesOfRelay16WhichIsUsedWhenNoSystemIsRegistered) {
  const os::Event go = *os::Event::create();
  // The server waits for the event before it creates its queue. That leaves the first call with
  // nobody to talk to, so that it can be seen to fail with AZI4.
  Child server = Child::fork([&] { return go.wait(), answerThroughQueue(); });
  Request early(XC_CALL_SYNC);
  EXPECT_EQ(early.send(), XC_RC_NO_MONITOR);
  EXPECT_EQ(early.abendCode.view(), "AZI4");

  go.post();
  ASSERT_TRUE(server.waitForOutput("ready"));
  expectOnlyFourBytesChanged();
  Request refused(XC_CALL_SYNC);
  EXPECT_EQ(refused.in(ExtendMode::keep).send(), XC_RC_REFUSED);
  // A refused call that wanted to keep its unit of work must not leave a token behind, as no unit
  // of work was begun.
  EXPECT_EQ(refused.uowToken, 0);
}

// The thread's function is called directly, and the check is that it returns; a loop that kept
// waiting would hang the test.
TEST(ReplyThread, EndsWhenThereIsNoTransport) { EciST_GetThread(); }

// A header and one word, which the header may misstate.
struct Word {
  // The length in the header counts what follows it: with the 4 bytes of the word, an honest
  // message is 20 bytes in all, so a length of 8 is a lie.
  RelayHeader header = RelayHeader::of<Word>(MessageKind::call);
  Le32 word;
};

struct Taken {
  RelayCode code;
  // The starting values are ones that a failed receive must overwrite, so a field that was left
  // untouched is noticed.
  os::ProcessId sender = 7;
  void* message = &sender;
  std::uint32_t size = 7;
  Transfer transfer = Transfer::asCopy;
};

Taken take(std::int16_t wait) {
  Taken taken{};
  taken.code = Relay_GetMsg(&taken.sender, &taken.message, &taken.size, &taken.transfer, wait);
  // A copy belongs to the receiver and has to be freed here, while a message passed by address
  // still belongs to its sender. After a copy, the returned pointer is only good for comparing.
  if (taken.transfer == Transfer::asCopy) Relay_FreeMsg(taken.message);
  return taken;
}

TEST(Transport, ChecksWhatItCarriesAndFreesTheCopiesThatItRefuses) {
  ASSERT_EQ(RELAY_STARTTRANSPORT(), RELAY_RC_OK);
  EXPECT_EQ(RELAY_STARTTRANSPORT(), RELAY_RC_OK);
  const Taken badWait = take(-2);
  EXPECT_EQ(std::tuple(badWait.code, badWait.sender, badWait.message, badWait.size, badWait.transfer),
            std::tuple(RELAY_RC_BAD_WAIT, os::kNoProcess, nullptr, 0U, Transfer::byAddress));
  EXPECT_EQ(take(kRelayNoWait).code, RELAY_RC_TIMEOUT);
  EXPECT_EQ(take(1).code, RELAY_RC_TIMEOUT);

  // A process passes itself the address, whatever it asks for.
  Word own;
  // The message that arrives is the very object that was sent, so it must stay alive and unchanged
  // until it has been taken.
  ASSERT_EQ(relayMessage(os::currentProcess(), own, Transfer::asCopy), RELAY_RC_OK);
  const Taken ownTaken = take(kRelayNoWait);
  EXPECT_EQ(std::tuple(ownTaken.code, ownTaken.message, ownTaken.size, ownTaken.transfer),
            std::tuple(RELAY_RC_OK, static_cast<void*>(&own), 20U, Transfer::byAddress));
  own.header.dataLength = 8;
  ASSERT_EQ(relayMessage(os::currentProcess(), own), RELAY_RC_OK);
  EXPECT_EQ(take(kRelayNoWait).code, RELAY_RC_BAD_HEADER);

  const auto blocks = [] { return os::machineUsage().blocks; };
  // The count is taken before the sender makes its copies, to be compared after all three have
  // been taken.
  const std::size_t before = blocks();
  const os::ProcessId self = os::currentProcess();
  // Another process has to send these, because messages to oneself are not copied. They are taken
  // in the order sent: the false length, the missing kind, then the honest one.
  Child sender = Child::fork([self] {
    Word lying;
    lying.header.dataLength = 8;
    Word unmarked;
    unmarked.header.kind = MessageKind::none;
    Word honest;
    for (Word* word : {&lying, &unmarked, &honest}) {
      if (relayMessage(self, *word, Transfer::asCopy) != RELAY_RC_OK) return 1;
    }
    return 0;
  });
  // The sender has ended before the first message is taken, so the copies have to outlive the
  // process that made them.
  ASSERT_EQ(sender.wait(), 0);
  EXPECT_EQ(take(kRelayWaitForever).code, RELAY_RC_BAD_HEADER);
  EXPECT_EQ(take(kRelayWaitForever).code, RELAY_RC_BAD_HEADER);
  const Taken honest = take(kRelayWaitForever);
  EXPECT_EQ(std::tuple(honest.code, honest.size, honest.transfer), std::tuple(RELAY_RC_OK, 20U, Transfer::asCopy));
  // The two refused copies are never handed to the test, so the receiving side itself must free
  // them. The count covers the whole machine and may settle a little later, so it is polled.
  EXPECT_TRUE(waitUntil([&] { return blocks() <= before; })) << blocks() << " blocks, " << before << " before";

  // Without the quiesce mutex nobody may write; without the queue nobody listens.
  constexpr os::ProcessId kNobody = 0xFFF0;
  EXPECT_EQ(relayMessage(kNobody, own), RELAY_RC_FAILED);
  const os::Mutex quiesce = *os::Mutex::create(R"(\SEM32\MSGRELAY\QUIESCE\)" + std::to_string(kNobody));
  EXPECT_EQ(relayMessage(kNobody, own), RELAY_RC_NO_QUEUE);

  EXPECT_EQ(RELAY_STOPTRANSPORT(), RELAY_RC_OK);
  EXPECT_EQ(relayMessage(self, own), RELAY_RC_FAILED);
  ASSERT_EQ(RELAY_STARTTRANSPORT(), RELAY_RC_OK);
  // The length was falsified further up and must be put right, or the restarted transport would
  // report a bad header here.
  own.header.dataLength = 4;
  ASSERT_EQ(relayMessage(self, own), RELAY_RC_OK);
  EXPECT_EQ(take(kRelayNoWait).code, RELAY_RC_OK);
}

std::vector<std::string> systemNames() {
  std::array<EciSystemEntry, 4> rows;
  // The count goes in as the room available and comes back as the number of systems. There are
  // four rows, so a test that uses this may have at most four systems registered.
  std::uint16_t count = rows.size();
  KOVA_EciListSystems32(nullptr, &count, rows.data());
  std::vector<std::string> names;
  for (const EciSystemEntry& row : std::span(rows).first(count)) names.emplace_back(row.systemName.chars.data());
  return names;
}

Child registeredSystem(const char* name, const char* id) {
  Child system = Child::fork([=] {
    Relay_RegisterSystem(name, id);
    say("ready");
    // A system stays listed only while its process lives, so the child sleeps until it is killed.
    // Its ready message comes after registering, which makes the order of these calls the order in
    // the list.
    os::sleep(kPatience);
    return 0;
  });
  EXPECT_TRUE(system.waitForOutput("ready"));
  return system;
}

TEST(Registry, ListsSystemsAndRemovesOnlyTheOneThatLeaves) {
  std::uint16_t count = 0;
  EXPECT_EQ(KOVA_EciListSystems32(nullptr, &count, nullptr), XC_RC_NO_SYSTEMS);
  Child first = registeredSystem("FIRST", "SAME");
  ASSERT_EQ(Relay_RegisterSystem("SECOND", "SAME"), RELAY_RC_OK);
  Child third = registeredSystem("THIRDSYS", "S3");
  EXPECT_THAT(systemNames(), testing::ElementsAre("FIRST", "SECOND", "THIRDSYS"));
  // With room for no rows at all, the call still reports how many there are, so a caller can ask
  // first and then bring enough space.
  EXPECT_EQ(KOVA_EciListSystems32(nullptr, &count, nullptr), XC_RC_MORE_SYSTEMS);
  EXPECT_EQ(count, 3);
  count = 469;
  EXPECT_EQ(KOVA_EciListSystems32(nullptr, &count, nullptr), XC_RC_BAD_LENGTH);

  // Names compare in eight characters, and of two equal ids the first counts.
  Name<4> id;
  os::ProcessId process = os::kNoProcess;
  // The ninth character is cut off, so THIRDSYSX finds THIRDSYS. THIRD does not, because the
  // comparison covers the padding as well.
  EXPECT_EQ(Relay_GetKovaProcessId("THIRDSYSX", &id, &process), RELAY_RC_OK);
  EXPECT_EQ(id.view(), std::string_view("S3\0\0", 4));
  os::ProcessId byId = os::kNoProcess;
  EXPECT_EQ(Relay_GetKovaSessionId("S3", &byId), RELAY_RC_OK);
  EXPECT_EQ(byId, process);
  EXPECT_EQ(Relay_GetKovaProcessId("THIRD", &id, &process), RELAY_RC_NOT_FOUND);
  EXPECT_EQ(Relay_GetKovaSessionId("SAME", &process), RELAY_RC_OK);
  // This process registered the same id second, so the id must lead to the other process.
  EXPECT_NE(process, os::currentProcess());

  Relay_DeregisterSystem();
  EXPECT_THAT(systemNames(), testing::ElementsAre("FIRST", "THIRDSYS"));
  Name<8> name;
  EXPECT_EQ(Relay_GetKovaSysName(2, &name, &id), RELAY_RC_NO_REGISTRY);
  // A killed process cannot take itself off the registry, so its entry has to be recognised as
  // dead.
  first.kill();
  EXPECT_THAT(systemNames(), testing::ElementsAre("THIRDSYS"));
  third.kill();
  EXPECT_THAT(systemNames(), testing::IsEmpty());
}

// The listener alone, in this process.
class BareListener : public testing::Test {
 protected:
  std::uint16_t start() { return CONCO_STARTLISTENER(taskArea.as<QrnTaskArea>()); }
  // This is a separate step so that a test can also start the listener without a global area. The
  // id set here is the one under which the listener registers.
  void createGlobalArea() {
    global = *os::SharedBlock::create(kGlobalAreaName, sizeof(QrnGlobalArea));
    global.as<QrnGlobalArea>()->sysId = "BARE";
  }

  os::SharedBlock taskArea = *os::SharedBlock::allocate(sizeof(QrnTaskArea));
  os::SharedBlock global;
};

TEST_F(BareListener, ReportsWhyItCannotStart) {
  EXPECT_EQ(start(), codeOf(Status::fileNotFound));
  createGlobalArea();
  // The name contains this process's number, so it is the queue that the listener itself needs.
  // The failed start must not leave the system registered.
  const os::Queue squatter = *os::Queue::create(R"(\QUEUES\MSGRELAY\)" + std::to_string(os::currentProcess()));
  EXPECT_EQ(start(), RELAY_RC_QUEUE_EXISTS);
  EXPECT_THAT(systemNames(), testing::IsEmpty());
}

TEST_F(BareListener, ReportsAFullRegistryAndStartsOnceThereIsRoom) {
  struct SysRegEntry {
    Name<4> sysId;
    Name<8> sysName;
    Le32 pid;
  };
  createGlobalArea();
  const os::SharedBlock registry = *os::SharedBlock::openOrCreate(R"(\SHAREMEM\MSGRELAY\SYSARRAY)", 4096);
  // An entry takes 4, 8 and 4 bytes, so 256 of them fill the 4096 bytes exactly and no free entry
  // is left.
  const std::span entries(reinterpret_cast<SysRegEntry*>(registry.bytes().data()), 256);
  // The entries carry the number of a process that is alive, so they cannot be taken for the
  // leftovers of one that has ended.
  std::ranges::fill(entries, SysRegEntry{"FULL", "FULL", os::currentProcess()});
  EXPECT_EQ(start(), RELAY_RC_FAILED);

  std::ranges::fill(entries, SysRegEntry{});
  ASSERT_EQ(start(), 0);
  os::ProcessId listener = os::kNoProcess;
  EXPECT_EQ(Relay_GetKovaSessionId("BARE", &listener), RELAY_RC_OK);
  EXPECT_EQ(listener, os::currentProcess());
  EciLO_Shutdown();
}

TEST_F(BareListener, WaitsASecondForAnOverdueRequestThatIsBeingCommitted) {
  createGlobalArea();
  ASSERT_EQ(start(), 0);
  HandMadeSlot made(os::currentProcess());
  made.slot.block.timeoutSecs = 5;
  made.slot.monitorState = MonitorState::committing;
  {
    PendingList list(*global.as<QrnGlobalArea>()->listenerAnchor.as<XcListenerAnchor>().get());
    XcPendingNode& node = *list.add(made.slot, made.area.address());
    // The request was given 5 seconds, so moving its deadline back by 60 makes it overdue at once
    // and the test need not wait.
    node.deadline -= 60;
    EciLO_SendTimeout();
    // A request that is being committed is passed over although it is late, and the listener is to
    // look again after one second.
    EXPECT_EQ(EciLO_GetNextTimeout(), 1);

    made.slot.monitorState = MonitorState::working;
    // Back in the working state, the same node is overdue with no grace, shown by -1. Sending the
    // timeout then answers it and marks the slot as abandoned, and the 0 after that means nothing
    // is left to wait for.
    EXPECT_EQ(EciLO_GetNextTimeout(), -1);
    EciLO_SendTimeout();
    EXPECT_EQ(made.slot.replyRc, XC_RC_TIMED_OUT);
    EXPECT_EQ(made.slot.monitorState, MonitorState::abandoned);
    EXPECT_EQ(EciLO_GetNextTimeout(), 0);
  }
  EciLO_Shutdown();
}

}  // namespace
}  // namespace kova::test
