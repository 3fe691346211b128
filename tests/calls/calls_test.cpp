// Every kind of call, against a real monitor.
#include <unistd.h>

#include <fstream>
#include <thread>

#include "client/callstub/callstub.h"
#include "platform/ipc/window_message.h"
#include "tests/calls/fixture.h"

namespace kova::test {
namespace {

// What holds for the call stub and for relay16 alike.
class EitherCarrier : public CallFixture, public testing::WithParamInterface<Carrier> {
 protected:
  static CallCode send(Request& request) { return request.send(GetParam()); }
  static CallCode send(Request&& request) { return send(request); }

  static Request& toWindow(Request& request, std::uint16_t qualifier = 7) {
    request.notifyHandle = *os::threadWindow();
    request.notifyMsgId = 99;
    request.notifyQualifier = qualifier;
    return request;
  }
};

INSTANTIATE_TEST_SUITE_P(Calls, EitherCarrier, testing::Values(KOVA_ExternalCall32, throughRelay),
                         [](const auto& info) { return info.index == 0 ? "Stub" : "Relay"; });

TEST_P(EitherCarrier, RefusesAMalformedBlock) {
  const struct {
    EciBasicBlock block;
    CallCode code;
  } cases[] = {
      {{.callType = 4}, XC_RC_BAD_CALL_TYPE},
      {{.callType = XC_CALL_COLLECT_QUALIFIED}, XC_RC_BAD_CALL_TYPE},
      {{.callType = XC_CALL_SOLE_WINDOW}, XC_RC_NO_WINDOW},
      {{.callType = XC_CALL_ASYNC_WINDOW, .notifyHandle = 1}, XC_RC_NO_MESSAGE_ID},
      {{.callType = XC_CALL_ASYNC_SEMAPHORE}, XC_RC_NO_SEMAPHORE},
      {{.commarea = Far<>(0x7FF00000)}, XC_RC_BAD_LENGTH},
      {{.commareaLength = 1}, XC_RC_BAD_LENGTH},
      {{.commarea = Far<>(0x7FF00000), .commareaLength = 1}, XC_RC_BAD_ADDRESS},
      {{.timeoutSecs = -1}, XC_RC_BAD_TIMEOUT},
      {{.extendMode = ExtendMode::statusNow}, XC_RC_BAD_EXTEND_MODE},
      {{.callType = XC_CALL_STATUS_CALLBACK, .extendMode = ExtendMode::statusOnChange}, XC_RC_BAD_EXTEND_MODE},
      {{.callType = XC_CALL_STATUS_SYNC, .extendMode = ExtendMode::statusNow}, XC_RC_BAD_LENGTH},
      {{.callType = XC_CALL_SYNC, .extendMode = ExtendMode::commit}, XC_RC_BAD_TOKEN},
      {{.callType = XC_CALL_SOLE_SYNC, .extendMode = ExtendMode::commit}, XC_RC_BAD_TOKEN},
      {{.callType = XC_CALL_SYNC, .uowToken = 1}, XC_RC_BAD_TOKEN},
      {{.callType = XC_CALL_SYNC, .uowToken = 4}, XC_RC_BAD_TOKEN},
      {{.callType = XC_CALL_SYNC, .uowToken = 18}, XC_RC_BAD_TOKEN},
      {{.callType = XC_CALL_SYNC, .uowToken = -70000}, XC_RC_BAD_TOKEN},
      {{.callType = XC_CALL_COLLECT, .uowToken = 18}, XC_RC_NO_REPLY_YET},
  };
  for (const auto& example : cases) {
    EciParmBlock block{example.block};
    EXPECT_EQ(GetParam()(&block), example.code) << "case " << &example - cases;
  }
}

TEST_P(EitherCarrier, CarriesTheLongestAreaForSeveralThreadsAtOnce) {
  std::vector<std::jthread> threads;
  for (const char letter : std::string("abcdefgh")) {
    threads.emplace_back([letter] {
      for (int round = 0; round < 100; ++round) {
        const std::size_t length = round % 10 == 0 ? INT16_MAX : round;
        Request request(round % 2 == 0 ? XC_CALL_SYNC : XC_CALL_PARALLEL_SYNC, std::string(length, letter), "UPPER");
        ASSERT_EQ(send(request), XC_RC_OK);
        ASSERT_TRUE(request.area == std::string(length, static_cast<char>(letter - 'a' + 'A')));
      }
    });
  }
}

TEST_P(EitherCarrier, AProgramAbendsAloneAndItsWorkIsUndone) {
  const std::pair<const char*, const char*> cases[] = {{"1A", "OOPS"}, {"1T", "ASRA"}, {"1B", "ASRA"}};
  for (const auto& [script, abendCode] : cases) {
    Request request(XC_CALL_SYNC, script);
    EXPECT_EQ(send(request.in(ExtendMode::keep)), XC_RC_SYSTEM_ERROR);
    EXPECT_EQ(request.abendCode.view(), abendCode);
    EXPECT_EQ(request.uowToken, 0);
  }
  Request unknown(XC_CALL_SYNC, "", "NOSUCH");
  EXPECT_EQ(send(unknown), XC_RC_SYSTEM_ERROR);
  EXPECT_EQ(unknown.abendCode.view(), "AEI0");
  EXPECT_EQ(send(Request(XC_CALL_SYNC, "1")), XC_RC_OK);
}

TEST_P(EitherCarrier, RunsNothingUnderAWrongPassword) {
  defineUser("ALICE", "SECRET");
  for (const auto& [user, password] : {std::pair("ALICE", "GUESS"), {"ALICE", ""}, {"NOBODY", "SECRET"}}) {
    Request request(XC_CALL_SYNC, "1");
    request.userId = Name<8>(user);
    request.password = Name<8>(password);
    EXPECT_EQ(send(request), XC_RC_SYSTEM_ERROR);
    EXPECT_EQ(request.abendCode.view(), "AEY7");
  }
  Request request(XC_CALL_SYNC, "1U........");
  request.userId = "ALICE\0\0\0";
  request.password = "SECRET";
  EXPECT_EQ(send(request), XC_RC_OK);
  EXPECT_EQ(request.area, "1Ualice   ");
}

TEST_P(EitherCarrier, KeepsAUnitOfWorkOpenUntilItIsEnded) {
  const struct {
    std::uint16_t type;
    int token;
    ExtendMode end;
    const char* keys;
    bool committed;
  } cases[] = {{XC_CALL_SYNC, 2, ExtendMode::commit, "12", true},
               {XC_CALL_SYNC, 2, ExtendMode::rollback, "34", false},
               {XC_CALL_SYNC, 2, ExtendMode::none, "56", true},
               {XC_CALL_SOLE_SYNC, 1, ExtendMode::rollback, "78", false}};
  for (const auto& [type, token, end, keys, committed] : cases) {
    Request first(type, {keys[0]});
    ASSERT_EQ(send(first.in(ExtendMode::keep)), XC_RC_OK);
    ASSERT_EQ(first.uowToken, token);
    ASSERT_EQ(send(Request(type, {keys[1]}).in(ExtendMode::keep, token)), XC_RC_OK);

    Request last(type, end == ExtendMode::none ? "." : "A");
    EXPECT_EQ(send(last.in(end, token)), XC_RC_OK);
    EXPECT_EQ(last.uowToken, 0);
    EXPECT_EQ(send(last.in(ExtendMode::commit, token)), XC_RC_BAD_TOKEN);
    EXPECT_EQ(wasCommitted(keys[0]), committed) << keys;
    EXPECT_EQ(wasCommitted(keys[1]), committed) << keys;
  }
}

TEST_P(EitherCarrier, UndoesAWholeUnitOfWorkThatTimesOut) {
  Request first(XC_CALL_SYNC, "1");
  ASSERT_EQ(send(first.in(ExtendMode::keep)), XC_RC_OK);
  Request slow(XC_CALL_SYNC, "2G");
  slow.timeoutSecs = 1;
  const os::Milliseconds began = os::uptime();
  EXPECT_EQ(send(slow.in(ExtendMode::none, first.uowToken)), XC_RC_TIMED_OUT);
  EXPECT_GE(os::uptime() - began, os::Milliseconds(999));
  gate.post();
  EXPECT_FALSE(wasCommitted('1'));
  EXPECT_FALSE(wasCommitted('2'));
}

// Whichever way the unit ends, the next request for it is answered at once, and the unit's work is undone.
TEST_P(EitherCarrier, RefusesARequestForAUnitOfWorkThatHasEnded) {
  using End = CallCode (*)(std::int32_t token);
  const struct {
    char key;
    End end;
    CallCode ended, next;
  } cases[] = {
      {'1', [](std::int32_t token) { return send(Request(XC_CALL_SYNC, "A").in(ExtendMode::keep, token)); },
       XC_RC_SYSTEM_ERROR, XC_RC_BAD_TOKEN},
      {'2', [](std::int32_t /*token*/) { return send(Request(XC_CALL_SYNC, "P")); }, XC_RC_OK, XC_RC_UOW_NOT_READY},
      {'3',
       [](std::int32_t token) {
         Request slow(XC_CALL_SYNC, "G");
         slow.timeoutSecs = 1;
         return send(slow.in(ExtendMode::keep, token));
       },
       XC_RC_TIMED_OUT, XC_RC_BAD_TOKEN},
  };
  for (const auto& [key, end, ended, next] : cases) {
    gate.reset();
    Request first(XC_CALL_SYNC, {key});
    ASSERT_EQ(send(first.in(ExtendMode::keep)), XC_RC_OK);
    EXPECT_EQ(end(first.uowToken), ended) << key;
    gate.post();

    // Should it wait for a task that is not there, its time limit ends the wait.
    Request later(XC_CALL_SYNC, "9");
    later.timeoutSecs = std::chrono::duration_cast<std::chrono::seconds>(kPatience).count();
    EXPECT_EQ(send(later.in(ExtendMode::none, first.uowToken)), next) << key;
    EXPECT_FALSE(wasCommitted(key)) << key;
  }
  EXPECT_FALSE(wasCommitted('9'));
}

TEST_P(EitherCarrier, HoldsSixteenAnswersUntilTheyAreCollected) {
  for (int token = 2; token <= 17; ++token) {
    Request request(XC_CALL_ASYNC_WINDOW, std::string(20, static_cast<char>('a' + token)), "UPPER");
    ASSERT_EQ(send(toWindow(request)), XC_RC_OK);
    EXPECT_EQ(request.uowToken, token);
    const os::WindowMessage notice = *os::takeMessage(kPatience);
    EXPECT_THAT(notice, testing::FieldsAre(99, 0x00000007, 0x20202020));
  }
  EXPECT_EQ(send(Request(XC_CALL_ASYNC_CALLBACK)), XC_RC_NO_SLOT);

  Request tooShort(XC_CALL_COLLECT, std::string(10, '.'));
  EXPECT_EQ(send(tooShort), XC_RC_BAD_LENGTH);
  EXPECT_EQ(tooShort.commareaLength, 20);
  for (int token = 2; token <= 17; ++token) {
    Request collect(XC_CALL_COLLECT, std::string(22, '.'));
    ASSERT_EQ(send(collect), XC_RC_OK);
    EXPECT_EQ(collect.area, std::string(20, static_cast<char>('A' + token)) + "..");
    EXPECT_EQ(collect.commareaLength, 20);
  }
  EXPECT_EQ(send(Request(XC_CALL_COLLECT)), XC_RC_NO_REPLY_YET);
}

TEST_P(EitherCarrier, GivesNoticesByWindowAndSemaphore) {
  Request copiedBack(XC_CALL_PARALLEL_WINDOW, "abc", "UPPER");
  ASSERT_EQ(send(toWindow(copiedBack)), XC_RC_OK);
  EXPECT_EQ(os::takeMessage(kPatience)->first, 7U);
  EXPECT_EQ(copiedBack.area, "ABC");

  Request abending(XC_CALL_SOLE_WINDOW, "GA");
  ASSERT_EQ(send(toWindow(abending, 0x8001)), XC_RC_OK);
  EXPECT_EQ(send(Request(XC_CALL_SOLE_SYNC)), XC_RC_BUSY);
  gate.post();
  EXPECT_THAT(*os::takeMessage(kPatience), testing::FieldsAre(99, 0xFFF78001, 0x53504F4F));

  const os::Event answered = *os::Event::create();
  Request request(XC_CALL_ASYNC_SEMAPHORE);
  request.notifyHandle = answered.raw();
  ASSERT_EQ(send(request), XC_RC_OK);
  ASSERT_EQ(answered.wait(kPatience), Status::ok);
  EXPECT_EQ(send(Request(XC_CALL_COLLECT)), XC_RC_OK);
}

TEST_P(EitherCarrier, ANormalShutdownIsAnnouncedLetsRunningCallsEndAndUndoesOpenUnits) {
  Request status(XC_CALL_STATUS_SYNC, std::string(10, '.'));
  ASSERT_EQ(send(status.in(ExtendMode::statusNow)), XC_RC_OK);
  EXPECT_EQ(status.area, statusText({1, 1, 2, 2, 0}));
  Request onChange(XC_CALL_STATUS_WINDOW, status.area);
  ASSERT_EQ(send(toWindow(onChange).in(ExtendMode::statusOnChange)), XC_RC_OK);
  ASSERT_EQ(send(Request(XC_CALL_ASYNC_CALLBACK, "G")), XC_RC_OK);
  ASSERT_TRUE(scriptHasEntered());
  Request open(XC_CALL_SYNC, "1");
  ASSERT_EQ(send(open.in(ExtendMode::keep)), XC_RC_OK);
  EXPECT_EQ(send(Request(XC_CALL_COLLECT)), XC_RC_NO_REPLY_YET);

  const Child stop = spawnKova({"stop"});
  Request changed(XC_CALL_COLLECT_WAIT, std::string(10, '.'));
  ASSERT_EQ(send(changed), XC_RC_OK);
  EXPECT_EQ(changed.area, statusText({1, 2, 2, 0, 0}));
  EXPECT_EQ(send(Request(XC_CALL_SYNC)), XC_RC_NO_MONITOR);
  EXPECT_EQ(send(open.in(ExtendMode::commit, open.uowToken)), XC_RC_MONITOR_LOST);

  gate.post();
  EXPECT_EQ(monitor->process().wait(), 0);
  EXPECT_TRUE(waitUntil([] { return send(Request(XC_CALL_COLLECT, ".")) == XC_RC_OK; }));
  monitor.emplace();
  EXPECT_FALSE(wasCommitted('1'));
}

TEST_P(EitherCarrier, AKilledMonitorFailsEveryCallAndItsSuccessorIsReached) {
  Request open(XC_CALL_SYNC, "1");
  ASSERT_EQ(send(open.in(ExtendMode::keep)), XC_RC_OK);
  ASSERT_EQ(send(Request(XC_CALL_ASYNC_CALLBACK, "G")), XC_RC_OK);
  ASSERT_TRUE(scriptHasEntered());
  entered.reset();
  std::jthread waiting([] { EXPECT_EQ(send(Request(XC_CALL_SYNC, "G")), XC_RC_MONITOR_LOST); });
  ASSERT_TRUE(scriptHasEntered());

  monitor->kill();
  waiting.join();
  EXPECT_TRUE(waitUntil([] { return send(Request(XC_CALL_COLLECT)) == XC_RC_MONITOR_LOST; }));
  EXPECT_EQ(send(Request(XC_CALL_SYNC)), XC_RC_NO_MONITOR);

  monitor.emplace();
  EXPECT_EQ(send(Request(XC_CALL_SYNC, "2")), XC_RC_OK);
  EXPECT_EQ(send(open.in(ExtendMode::commit, open.uowToken)), XC_RC_MONITOR_LOST);
  EXPECT_FALSE(wasCommitted('1'));
}

TEST_P(EitherCarrier, AClientThatEndsLosesItsUnitsOfWorkAndLeavesNothingBehind) {
  const auto client = [](const char* script, bool stays) {
    return Child::fork([=] {
      const CallCode code = send(Request(XC_CALL_SYNC, script).in(ExtendMode::keep));
      say(code == XC_RC_OK ? "open" : "failed");
      if (stays) os::sleep(kPatience);
      return 0;
    });
  };
  const auto committed = [](char key) { return Child::fork([key] { return wasCommitted(key) ? 1 : 0; }).wait() != 0; };
  ASSERT_FALSE(committed('0'));
  const auto blocks = [] { return os::machineUsage().blocks; };
  const std::size_t before = blocks();

  Child between = client("1", true);
  ASSERT_TRUE(between.waitForOutput("open"));
  between.kill();
  EXPECT_FALSE(committed('1'));

  Child during = client("2D", true);
  ASSERT_TRUE(scriptHasEntered());
  during.kill();
  EXPECT_FALSE(committed('2'));

  ASSERT_TRUE(client("3", false).waitForOutput("open"));
  EXPECT_FALSE(committed('3'));
  // The first client's area may not have gone yet when `before` was taken.
  EXPECT_TRUE(waitUntil([&] { return blocks() <= before; })) << blocks() << " blocks, " << before << " before";
}

using Stub = CallFixture;

TEST_F(Stub, KeepsASlotThatTimedOutBusyUntilItsProgramEnds) {
  Request slow(XC_CALL_SOLE_SYNC, "G");
  slow.timeoutSecs = 1;
  // The limit must hold for a listener that never finds its queue empty for long.
  const std::jthread traffic([](const std::stop_token& stop) {
    while (!stop.stop_requested()) call("UPPER");
  });
  EXPECT_EQ(slow.send(), XC_RC_TIMED_OUT);
  if (entered.isPosted()) {
    EXPECT_EQ(Request(XC_CALL_SOLE_SYNC).send(), XC_RC_BUSY);
  }
  gate.post();
  EXPECT_TRUE(waitUntil([] { return Request(XC_CALL_SOLE_SYNC).send() == XC_RC_OK; }));
}

// Released as it is kept, or once it has been taken again for the unit's next request.
TEST_F(Stub, ReleasingAKeptSlotEndsItsUnitOfWork) {
  for (const bool takenAgain : {false, true}) {
    Request first(XC_CALL_SYNC, "1");
    ASSERT_EQ(first.in(ExtendMode::keep).send(), XC_RC_OK);
    if (takenAgain) {
      Request next(XC_CALL_SYNC);
      std::int16_t number = 0;
      ASSERT_EQ(EciST_GetSlot(&next.in(ExtendMode::commit, first.uowToken), &number), XC_RC_OK);
    }
    EciST_ReleaseSlot(static_cast<std::int16_t>(first.uowToken - 1));

    // The unit's task would otherwise hold the record until the application ends. The probe takes the sole
    // slot, so that it cannot end the unit by taking over the unit's own.
    Request probe(XC_CALL_SOLE_SYNC, "1A");
    probe.timeoutSecs = std::chrono::duration_cast<std::chrono::seconds>(kPatience).count();
    EXPECT_EQ(probe.send(), XC_RC_SYSTEM_ERROR) << takenAgain;
    EXPECT_EQ(probe.abendCode.view(), "OOPS") << takenAgain;
  }

  Request next(XC_CALL_SYNC, "2");
  ASSERT_EQ(next.in(ExtendMode::keep).send(), XC_RC_OK);
  ASSERT_EQ(Request(XC_CALL_SYNC).in(ExtendMode::commit, next.uowToken).send(), XC_RC_OK);
  EXPECT_TRUE(wasCommitted('2'));
}

// Nobody is left to let go of the slot, so it is free at once.
TEST_F(Stub, ReleasingASlotWhoseUnitHasEndedFreesIt) {
  ASSERT_EQ(Request(XC_CALL_SOLE_SYNC, "1").in(ExtendMode::keep).send(), XC_RC_OK);
  ASSERT_EQ(Request(XC_CALL_SYNC, "P").send(), XC_RC_OK);
  EciST_ReleaseSlot(kSoleSlot - 1);
  EXPECT_EQ(Request(XC_CALL_SOLE_SYNC).send(), XC_RC_OK);
  EXPECT_FALSE(wasCommitted('1'));
}

TEST_F(Stub, ServesAClientWhileItCleansUpAtExit) {
  Child client = Child::fork([] {
    std::atexit([] {
      os::Event::open(kGateName)->post();
      Request answer(XC_CALL_COLLECT_WAIT, "..");
      if (answer.send() != XC_RC_OK) return;
      if (Request(XC_CALL_SYNC).in(ExtendMode::commit, answer.uowToken).send() == XC_RC_OK) say("committed");
    });
    return Request(XC_CALL_ASYNC_CALLBACK, "1G").in(ExtendMode::keep).send();
  });
  ASSERT_EQ(client.wait(), 0);
  EXPECT_EQ(client.output(), "committed\n");
  EXPECT_TRUE(wasCommitted('1'));
}

TEST_F(Stub, ChecksTheLongUserIdAndPasswordInFull) {
  defineUser("ALICE", "PASSWORD");
  const struct {
    Name<16> userId, password;
    CallCode code;
  } cases[] = {{"ALICE", "PASSWORD", XC_RC_OK},
               {"ALICE", "PASSWORD2", XC_RC_SYSTEM_ERROR},
               {"ALICE   2", "PASSWORD", XC_RC_SYSTEM_ERROR}};
  for (const auto& [userId, password, code] : cases) {
    Request request(XC_CALL_SYNC, "U........");
    request.blockVersion = BlockVersion::extended;
    request.longUserId = userId;
    request.longPassword = password;
    EXPECT_EQ(request.send(), code) << userId.view() << password.view();
    EXPECT_EQ(request.area, code == XC_RC_OK ? "Ualice   " : "U........");
  }
}

TEST_F(Stub, AnOpenUnitOfWorkKeepsItsPlaceInItsTransactionsClass) {
  monitor.reset();
  define("system SET sysName=KOVA sysId=KOVA classLimit3=1\ntransaction SOLO program=SCRIPT taskClass=3");
  monitor.emplace();
  Request first(XC_CALL_SYNC, "1");
  Request second(XC_CALL_SYNC, "2");
  first.tranId = second.tranId = "SOLO";
  ASSERT_EQ(first.in(ExtendMode::keep).send(), XC_RC_OK);
  second.timeoutSecs = 1;
  EXPECT_EQ(second.send(), XC_RC_TIMED_OUT);

  ASSERT_EQ(Request(XC_CALL_SYNC).in(ExtendMode::commit, first.uowToken).send(), XC_RC_OK);
  second.timeoutSecs = 0;
  EXPECT_EQ(second.send(), XC_RC_OK);
}

std::atomic<int> calledBackWith = 0;

TEST_F(Stub, CallsBackAndCollectsByQualifier) {
  const Loan callback(+[](std::uint16_t qualifier) { calledBackWith = qualifier; });
  const auto extended = [](Request& request, std::uint16_t qualifier) -> Request& {
    request.blockVersion = BlockVersion::extended;
    request.notifyQualifier = qualifier;
    return request;
  };
  for (const std::uint16_t qualifier : {5, 6}) {
    Request request(XC_CALL_ASYNC_CALLBACK, qualifier == 5 ? "five" : "six!", "UPPER");
    request.callbackEntry = callback.entry<void(std::uint16_t)>();
    ASSERT_EQ(extended(request, qualifier).send(), XC_RC_OK);
    ASSERT_TRUE(waitUntil([=] { return calledBackWith == qualifier; }));
  }
  Request none(XC_CALL_COLLECT_QUALIFIED, "....");
  EXPECT_EQ(extended(none, 4).send(), XC_RC_NO_REPLY_YET);
  Request later(XC_CALL_COLLECT_QUALIFIED_WAIT, "....");
  EXPECT_EQ(extended(later, 6).send(), XC_RC_OK);
  EXPECT_EQ(later.area, "SIX!");
}

TEST_F(Stub, WithdrawsAStatusRequest) {
  const os::Event answered = *os::Event::create();
  Request held(XC_CALL_STATUS_SEMAPHORE, statusText(XcStatusBlock::up()));
  held.notifyHandle = answered.raw();
  ASSERT_EQ(held.in(ExtendMode::statusOnChange).send(), XC_RC_OK);
  EXPECT_EQ(held.in(ExtendMode::withdraw, 3).send(), XC_RC_BAD_TOKEN);
  ASSERT_EQ(held.in(ExtendMode::withdraw, 2).send(), XC_RC_OK);

  Request collect(XC_CALL_COLLECT_WAIT, std::string(10, '.'));
  EXPECT_EQ(collect.send(), XC_RC_OK);
  EXPECT_EQ(collect.extendMode, ExtendMode::withdraw);
  Request next(XC_CALL_SYNC);
  EXPECT_EQ(next.in(ExtendMode::keep).send(), XC_RC_OK);
  EXPECT_EQ(next.uowToken, 2);
}

// The log names the caller as ps shows it.
TEST_F(Stub, StartsATransactionWithoutItsAreaAndOnlyWithTheRightPassword) {
  defineUser("ALICE", "SECRET");
  std::string program;
  std::getline(std::ifstream("/proc/self/comm"), program);
  const std::string refused = "A call from process " + std::to_string(getpid()) + " (" + program +
                              ") was refused: its user id or password is wrong";
  const struct {
    Name<4> tranId;
    Name<8> userId, password;
    bool starts;
  } cases[] = {{"SCRI", "", "", true}, {"SCRI", "ALICE", "GUESS", false}, {"SCRI", "ALICE", "SECRET", true}};
  const os::Event queued = *os::Event::create();
  for (const auto& [tranId, userId, password, starts] : cases) {
    Request request(XC_CALL_START_TRANSACTION, "A");
    request.tranId = tranId;
    request.userId = userId;
    request.password = password;
    request.notifyHandle = queued.raw();
    ASSERT_EQ(request.send(), XC_RC_OK);
    ASSERT_EQ(queued.wait(kPatience), Status::ok);
    EXPECT_TRUE(starts ? scriptHasEntered() : monitor->waitForLog(refused) && !entered.isPosted());
    queued.reset();
    entered.reset();
  }
}

TEST_F(Stub, FindsItsSystemByNameOrId) {
  const struct {
    BlockVersion version;
    Name<4> sysId;
    Name<8> sysName;
    CallCode code;
  } cases[] = {{BlockVersion::basic, "ELSE", "", XC_RC_OK},
               {BlockVersion::extended, "", "", XC_RC_OK},
               {BlockVersion::extended, "", "KOVA\0", XC_RC_OK},
               {BlockVersion::extended, "KOVA", "ELSE", XC_RC_UNKNOWN_SYSTEM},
               {BlockVersion{2}, "KOVA", "", XC_RC_BAD_VERSION}};
  for (const auto& [version, sysId, sysName, code] : cases) {
    Request request(XC_CALL_SYNC);
    request.blockVersion = version;
    request.sysId = sysId;
    request.sysName = sysName;
    EXPECT_EQ(request.send(), code);
    EXPECT_EQ(request.sysId.view(), "KOVA");
  }
  EXPECT_EQ(KOVA_ExternalCall32(nullptr), XC_RC_BAD_ADDRESS);
}

}  // namespace
}  // namespace kova::test
