/*
 * Calls the EPI functions as a client program would, first without a monitor and then against one
 * in a process of its own that runs the transaction PROB. Small helpers wrap the calls: a terminal
 * is added, a transaction started, its events taken in order, and a reply sent when one is asked
 * for. A general failure is explained by a second call that fetches its cause. The interface must
 * be initialised before other calls, and its terminals and queues belong to the whole process, so
 * the fixture sets up one terminal for the tests to share. The last tests go through the test
 * terminal, the command gateway and the example program instead.
 */
#include "kova/epi.h"

#include <gmock/gmock.h>

#include <atomic>
#include <future>

#include "common/epi_areas.h"
#include "platform/process/clock.h"
#include "platform/process/process.h"
#include "tests/epi/probe/probed_monitor.h"
#include "tests/support/machine.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

struct Taken {
  EpiResult result;
  EpiEvent event;
  std::string data;
};

// Size is the room in the buffer on the way in and the length of the data on the way out, which is
// where the returned text is cut. The loan must last until the call returns, because the event
// carries its address.
Taken take(std::int16_t index, std::uint16_t wait = EPI_WAIT, std::uint16_t room = 4000) {
  std::string buffer(room, '\0');
  const Loan loan(asBytes(buffer));
  EpiEvent event{.Data = loan.address().raw(), .Size = room};
  const EpiResult result = _KOVA_EpiGetEvent(index, wait, &event);
  return {result, event, buffer.substr(0, event.Size)};
}

// The data of all events up to the first of that kind.
std::string takeThrough(std::int16_t index, std::uint16_t kind) {
  std::string data;
  // The data is appended before the kind is tested, so the text of the final event is included.
  // The empty first value has kind 0 and merely lets the loop begin.
  for (Taken taken{}; taken.event.Kind != kind; data += taken.data) {
    taken = take(index);
    // Anything else, cut data included, is thrown, so that a failing call cannot keep the loop
    // going for ever.
    if (taken.result != EPI_OK && taken.result != EPI_MORE_EVENTS) {
      throw std::runtime_error("get-event gave " + std::to_string(taken.result));
    }
  }
  return data;
}

// The details area is the form with the id, which is the longer one, so it is large enough for the
// version without the id too. The index is left alone when the terminal is refused.
EpiResult add(std::int16_t& index, const char* id = nullptr, EpiNotifyRoutine notify = nullptr) {
  EpiTermDetailsWithId details{};
  return _KOVA_EpiAddTerminal(nullptr, nullptr, id, nullptr, notify, &details, &index);
}

EpiResult start(std::int16_t index, std::string_view input) {
  return _KOVA_EpiStartTran(index, nullptr, input.data(), static_cast<std::uint16_t>(input.size()));
}

// The text goes with a 16-bit length and needs no terminator; input must stay below 65536
// characters to arrive whole.
EpiResult reply(std::int16_t index, std::string_view input) {
  return _KOVA_EpiReply(index, input.data(), static_cast<std::uint16_t>(input.size()));
}

// A failure that belongs to no terminal, such as a refused installation, is asked for with
// EPI_ANY_TERMINAL.
std::pair<std::uint32_t, std::int32_t> lastFailure(std::int16_t index) {
  EpiSysError error{};
  _KOVA_EpiGetSysError(index, &error);
  return {error.Cause, error.Value};
}

// Atomic because the notify routine can run on another thread than the test. It only counts up.
std::atomic<unsigned> notices;
void countNotice(std::int16_t /*index*/) { ++notices; }

TEST(WithoutMonitor, OnlyInitialisingWorks) {
  std::uint16_t count = 1;
  EpiSystemEntry system{};
  std::int16_t index = 0;
  EXPECT_EQ(_KOVA_EpiTerminate(), EPI_NOT_INITIALISED);
  EXPECT_EQ(add(index), EPI_NOT_INITIALISED);
  // A refused version leaves the interface uninitialised: the next call with a valid one succeeds.
  EXPECT_EQ(_KOVA_EpiInitialize(0x00030001), EPI_BAD_VERSION);
  ASSERT_EQ(_KOVA_EpiInitialize(EPI_VERSION_0_1), EPI_OK);
  EXPECT_EQ(_KOVA_EpiInitialize(EPI_VERSION_1_1), EPI_ALREADY_INITIALISED);

  EXPECT_EQ(_KOVA_EpiListSystems(0, 0, &count, &system), EPI_NO_SYSTEMS);
  EXPECT_EQ(count, 0);
  // The count is both input and output. The call before set it to 0, so this one offers no room at
  // all and gets a different result.
  EXPECT_EQ(_KOVA_EpiListSystems(0, 0, &count, &system), EPI_NO_ROOM);
  EXPECT_EQ(add(index), EPI_FAILED);
  EXPECT_THAT(lastFailure(EPI_ANY_TERMINAL), Pair(EPI_CAUSE_NO_MONITOR, 0));
  // Index 0 would be the first terminal, but the failed add has not created it.
  for (const std::int16_t bad : {-2, 0, 15}) EXPECT_EQ(start(bad, "_"), EPI_BAD_INDEX);
  EXPECT_EQ(take(EPI_ANY_TERMINAL).result, EPI_BAD_INDEX);
  EXPECT_EQ(_KOVA_EpiTerminate(), EPI_OK);
}

class Epi : public testing::Test {
 protected:
  // The monitor is a member and so already running when this adds a terminal. That terminal gets
  // index 0, and its notify routine is the one that counts notices.
  void SetUp() override {
    ASSERT_EQ(_KOVA_EpiInitialize(EPI_VERSION_1_2), EPI_OK);
    ASSERT_EQ(add(terminal, "E001", countNotice), EPI_OK);
  }

  // The count is a total since the start, so it must include events that the test has already
  // taken.
  static bool eventsArrive(unsigned count) {
    return waitUntil([count] { return notices >= count; });
  }

  MonitorProcess monitor = probedMonitor();
  std::int16_t terminal = -1;
};

TEST_F(Epi, ListsTheSystemAndAddsTerminalsOnlyThere) {
  // Goes in as the room for three entries and comes back as the number filled, one.
  std::uint16_t count = 3;
  EpiSystemEntry systems[3]{};
  ASSERT_EQ(_KOVA_EpiListSystems(0, 0, &count, systems), EPI_OK);
  EXPECT_EQ(count, 1);
  EXPECT_THAT(systems[0].Name, testing::MatchesRegex("[A-Z].{7}"));
  EXPECT_EQ(systems[0].Description, std::string(60, ' '));
  char name[9]{};
  EXPECT_EQ(_KOVA_EpiInquireSystem(terminal, name), EPI_OK);
  EXPECT_STREQ(name, systems[0].Name);

  EpiTermDetailsWithId details{};
  std::int16_t index = -1;
  EXPECT_EQ(_KOVA_EpiAddTerminal(nullptr, "ELSEWHER", nullptr, nullptr, nullptr, &details, &index), EPI_UNKNOWN_SYSTEM);
  EXPECT_EQ(_KOVA_EpiAddTerminal(nullptr, name, nullptr, "T001", nullptr, &details, &index), EPI_OK);
}

TEST_F(Epi, DetailsHaveTheIdOnlyInTheLatestVersion) {
  // The five bytes between 34 and 29 are the four-character id and its terminator. The version can
  // only be changed by terminating, which also discards the fixture's terminal.
  for (const auto& [version, size] : {std::pair(EPI_VERSION_1_2, 34U), std::pair(EPI_VERSION_1_1, 29U)}) {
    ASSERT_EQ(_KOVA_EpiTerminate(), EPI_OK);
    ASSERT_EQ(_KOVA_EpiInitialize(version), EPI_OK);
    std::string area(40, '#');
    const std::string id = "D0" + std::to_string(size);
    ASSERT_EQ(_KOVA_EpiAddTerminal(nullptr, nullptr, id.c_str(), nullptr, nullptr, area.data(), &terminal), EPI_OK);
    // The area is 40 bytes of '#', so the last 6 or 11 must be untouched; a longer structure would
    // overwrite them.
    EXPECT_EQ(area.substr(size), std::string(40 - size, '#'));
    EXPECT_EQ(area.starts_with(id + '\0'), size == 34);
    std::array<std::uint16_t, 10> words{};
    // The ten words are the last 20 bytes of the structure and begin at offset 14 with the id or 9
    // without it. They are copied because an odd offset is not aligned for 16-bit access.
    std::memcpy(words.data(), area.data() + size - sizeof words, sizeof words);
    EXPECT_THAT(words, ElementsAre(24, 80, testing::Gt(1920), 1, 1, 55, 48, 1, 1, 0));
  }
}

TEST_F(Epi, RefusesAnIdInUseAndASixteenthTerminal) {
  std::int16_t index = -1;
  EXPECT_EQ(add(index, "E001"), EPI_FAILED);
  EXPECT_EQ(lastFailure(EPI_ANY_TERMINAL).first, EPI_CAUSE_INSTALL_REFUSED);
  EXPECT_EQ(index, -1);
  // The fixture's terminal holds index 0, and the refused one has used none up, so the next index
  // is 1.
  for (int expected = 1; expected < EPI_MAX_TERMINALS; ++expected) {
    ASSERT_EQ(add(index), EPI_OK);
    EXPECT_EQ(index, expected);
  }
  EXPECT_EQ(add(index), EPI_TOO_MANY_TERMINALS);
}

TEST_F(Epi, ConversesAndKeepsToTheOrderOfCalls) {
  EXPECT_EQ(start(terminal, "A"), EPI_NO_DATA);
  EXPECT_EQ(reply(terminal, "_"), EPI_NO_REPLY_EXPECTED);
  EXPECT_EQ(take(terminal, EPI_NO_WAIT).result, EPI_NO_EVENT);
  EXPECT_EQ(take(terminal, 3).result, EPI_BAD_WAIT);
  EXPECT_EQ(_KOVA_EpiSenseCode(terminal, 3), EPI_BAD_SENSE);

  ASSERT_EQ(start(terminal, "'  PROB ECHO"), EPI_OK);
  EXPECT_THAT(start(terminal, "_"), testing::AnyOf(EPI_START_PENDING, EPI_TRANSACTION_RUNNING))
      << "the task may have begun";
  EXPECT_EQ(_KOVA_EpiDelTerminal(terminal), EPI_TERMINAL_BUSY);
  // Taking everything up to the converse event brings the terminal to the point where a reply is
  // allowed; before that it is refused.
  EXPECT_THAT(takeThrough(terminal, EPI_EVENT_CONVERSE), HasSubstr("SAY SOMETHING"));

  // 65000 still fits the 16-bit length, so it is the interface that refuses it. The value given
  // with the cause is above 1920, the size of a screen of 24 by 80. The refused reply is not used
  // up: the proper one below is still accepted.
  EXPECT_EQ(reply(terminal, std::string(65000, '\'')), EPI_FAILED);
  const auto failure = lastFailure(terminal);
  EXPECT_THAT(failure, Pair(EPI_CAUSE_REPLY_TOO_LONG, testing::Gt(1920)));
  EXPECT_EQ(lastFailure(terminal), failure) << "reading it must not erase it";

  ASSERT_EQ(reply(terminal, "'  HELLO"), EPI_OK);
  EXPECT_THAT(takeThrough(terminal, EPI_EVENT_TRANSACTION_ENDED), HasSubstr("YOU SAID HELLO"));
  // A new start is possible once the end of the previous transaction has been taken from the
  // queue.
  EXPECT_EQ(start(terminal, "_"), EPI_OK);
}

TEST_F(Epi, CutDataIsReportedEvenWithMoreQueued) {
  ASSERT_EQ(start(terminal, "'  PROB SEND 3"), EPI_OK);
  // Five events are the start, three screens and the end. Waiting for all of them makes sure that
  // more are queued when the data is cut, so the result shows which of the two reports wins.
  ASSERT_TRUE(eventsArrive(5));
  ASSERT_EQ(take(terminal).event.Kind, EPI_EVENT_TRANSACTION_STARTED);
  const Taken cut = take(terminal, EPI_WAIT, 5);
  EXPECT_EQ(cut.result, EPI_DATA_CUT);
  EXPECT_EQ(cut.event.Size, 5);
  // The next event is already screen 2: what did not fit in the five bytes is gone with its event.
  const Taken whole = take(EPI_ANY_TERMINAL);
  EXPECT_EQ(whole.result, EPI_MORE_EVENTS);
  EXPECT_THAT(whole.data, testing::EndsWith("SCREEN 2"));

  // The missing buffer is recorded under the index that was passed, be it one terminal or any.
  // Neither attempt removes the event, for screen 3 is still found below.
  for (const std::int16_t index : {terminal, std::int16_t{EPI_ANY_TERMINAL}}) {
    EpiEvent withoutBuffer{.Size = 100};
    EXPECT_EQ(_KOVA_EpiGetEvent(index, EPI_WAIT, &withoutBuffer), EPI_FAILED);
    EXPECT_EQ(lastFailure(index).first, EPI_CAUSE_NO_BUFFER);
  }
  EXPECT_THAT(takeThrough(terminal, EPI_EVENT_TRANSACTION_ENDED), HasSubstr("SCREEN 3"));
}

TEST_F(Epi, AFullQueueIsHandedOutBeforeItIsReported) {
  ASSERT_EQ(start(terminal, "'  PROB SEND 300"), EPI_OK);
  std::int16_t other = -1;
  ASSERT_EQ(add(other), EPI_OK);
  // This terminal has no events of its own, so the call returns only when the other's queue has
  // overflowed. That also tells the test that the queue is full.
  ASSERT_EQ(take(other).result, EPI_FAILED) << "a waiter is woken when the queue overflows";

  ASSERT_EQ(take(terminal).event.Kind, EPI_EVENT_TRANSACTION_STARTED);
  // With the start event these 199 screens make 200 events, all delivered in order; only the call
  // after them reports the full queue.
  for (int number = 1; number < 200; ++number) {
    ASSERT_THAT(take(terminal).data, testing::EndsWith("SCREEN " + std::to_string(number)));
  }
  EXPECT_EQ(take(terminal).result, EPI_FAILED);
  EXPECT_EQ(lastFailure(terminal).first, EPI_CAUSE_QUEUE_FULL);
}

TEST_F(Epi, DeletingSignsOffAndFreesIndexAndId) {
  ASSERT_EQ(_KOVA_EpiDelTerminal(terminal), EPI_OK);
  EXPECT_EQ(_KOVA_EpiDelTerminal(terminal), EPI_BAD_INDEX);
  // A deleted terminal can still be read until its end event is taken. Only then does its index
  // become invalid for reading, and the test adds a new terminal under the same id.
  takeThrough(terminal, EPI_EVENT_TERMINAL_ENDED);
  EXPECT_EQ(take(terminal).result, EPI_BAD_INDEX);

  std::int16_t again = -1;
  ASSERT_EQ(add(again, "E001"), EPI_OK);
  EXPECT_EQ(again, terminal);
  ASSERT_EQ(start(again, "'  PROB SEND 1"), EPI_OK);
  EXPECT_THAT(takeThrough(again, EPI_EVENT_TRANSACTION_ENDED), HasSubstr("SCREEN 1"));
}

TEST_F(Epi, TheMonitorStartsTransactionsOnlyWhileAtiIsOn) {
  // The state is passed in and overwritten with the previous one, so this returns what was set
  // before, or the error code.
  const auto exchange = [this](std::uint16_t state) {
    const EpiResult result = _KOVA_EpiATIState(terminal, &state);
    return result == EPI_OK ? state : result;
  };
  EXPECT_EQ(exchange(4), EPI_BAD_ATI_STATE);
  exchange(EPI_ATI_ON);
  EXPECT_EQ(exchange(EPI_ATI_HELD), EPI_ATI_ON);
  // The transaction asks the monitor to start PROB at this terminal. While that is held, its own
  // end is the last event to arrive.
  ASSERT_EQ(start(terminal, "'  PROB LATER"), EPI_OK);
  takeThrough(terminal, EPI_EVENT_TRANSACTION_ENDED);
  EXPECT_EQ(exchange(EPI_ATI_ASK), EPI_ATI_HELD);
  EXPECT_EQ(take(terminal, EPI_NO_WAIT).result, EPI_NO_EVENT);

  // Still held before this call, so asking has not changed the state. Switching on releases the
  // waiting start, which then counts as a running transaction although the program did not start
  // it.
  EXPECT_EQ(exchange(EPI_ATI_ON), EPI_ATI_HELD);
  EXPECT_EQ(take(terminal).event.Kind, EPI_EVENT_TRANSACTION_STARTED);
  EXPECT_EQ(start(terminal, "_"), EPI_TRANSACTION_RUNNING);
  EXPECT_THAT(takeThrough(terminal, EPI_EVENT_CONVERSE), HasSubstr("STARTED BY THE MONITOR"));
}

TEST_F(Epi, TheServiceProgramReportsAnUnknownTerminalAndIgnoresAShortArea) {
  const EpiServiceArea request{
      .request = EpiServiceArea::Request::atiState, .termId = "NONE", .atiState = AtiState::on};
  const std::string whole(asText(bytesOf(request)));
  const CallResult answer = call("TERMSVC", whole);
  // The call itself succeeds even for an unknown terminal; the failure stands in the returned
  // area. An area of 23 bytes, too short for the structure, comes back as it was.
  ASSERT_EQ(answer.code, 0);
  EXPECT_EQ(recordIn<EpiServiceArea>(asBytes(answer.commarea))->cause, EPI_CAUSE_COMMAND_FAILED);
  EXPECT_EQ(call("TERMSVC", whole.substr(0, 23)).commarea, whole.substr(0, 23));
}

std::atomic<unsigned> routinesRunning;
std::atomic<unsigned> refusalsExplained;

// Stays until a second one runs beside it.
void overlappingRoutine(std::int16_t index) {
  // Counted up on entry and never down. The first routine stays inside until the count reaches 2,
  // so two of them are then running at once.
  ++routinesRunning;
  if (!waitUntil([] { return routinesRunning >= 2; })) return;
  // Index 1 is the terminal added by the test, after the fixture's 0. Starting a transaction must
  // fail inside the routine, while asking for the cause must still work.
  if (index == 1 && start(index, "_") == EPI_FAILED && lastFailure(index).first == EPI_CAUSE_IN_NOTIFY_ROUTINE) {
    ++refusalsExplained;
  }
}

TEST_F(Epi, OverlappingNotifyRoutinesKnowTheirTerminalAndMayOnlyAskForTheError) {
  std::int16_t index = -1;
  ASSERT_EQ(add(index, nullptr, overlappingRoutine), EPI_OK);
  ASSERT_EQ(start(index, "'  PROB SEND 1"), EPI_OK);
  EXPECT_TRUE(waitUntil([] { return refusalsExplained >= 2; }));
}

TEST_F(Epi, TerminatingAmidEventsReleasesWaitersAndLeavesNothingBehind) {
  // Taken with only the fixture's terminal present, the same state that each round leaves, so the
  // two counts can be compared.
  const std::size_t semaphores = os::machineUsage().semaphores;
  for (int round = 0; round < 10; ++round) {
    std::int16_t idle = -1;
    ASSERT_EQ(add(idle), EPI_OK);
    auto waiter = std::async(std::launch::async, [idle] { return take(idle).result; });
    // 150 screens with start and end make 152 events, fewer than the 200 that a queue is shown to
    // hold, so it is terminating and not an overflow that releases the waiter. Taking one event
    // first makes sure that they are arriving.
    ASSERT_EQ(start(terminal, "'  PROB SEND 150"), EPI_OK);
    take(terminal);
    ASSERT_EQ(_KOVA_EpiTerminate(), EPI_OK);
    EXPECT_EQ(waiter.get(), EPI_NOT_INITIALISED);

    ASSERT_EQ(_KOVA_EpiInitialize(EPI_VERSION_1_2), EPI_OK);
    ASSERT_EQ(add(terminal), EPI_OK);
    // The new terminal must not inherit events of the one before.
    EXPECT_EQ(take(terminal, EPI_NO_WAIT).result, EPI_NO_EVENT);
  }
  // Some semaphores may be released only after a delay, which the faster clock shortens.
  os::setClockSpeed(50);
  EXPECT_TRUE(waitUntil([&] { return os::machineUsage().semaphores <= semaphores; }));
}

TEST_F(Epi, AKilledMonitorEndsEveryTerminalAndANewOneIsReached) {
  std::int16_t second = -1;
  ASSERT_EQ(add(second), EPI_OK);
  ASSERT_EQ(start(second, "'  PROB ECHO"), EPI_OK);
  takeThrough(second, EPI_EVENT_CONVERSE);
  monitor.kill();

  EXPECT_EQ(reply(second, "_"), EPI_FAILED);
  EXPECT_EQ(lastFailure(second).first, EPI_CAUSE_NO_MONITOR);
  // The fixture's terminal has been idle, so its first notice is the one for its end.
  EXPECT_TRUE(eventsArrive(1));
  for (const std::int16_t index : {terminal, second}) {
    const EpiEvent end = take(index).event;
    EXPECT_EQ(end.Kind, EPI_EVENT_TERMINAL_ENDED);
    EXPECT_EQ(end.Value, EPI_END_MONITOR_STOPPED);
  }

  const MonitorProcess next;
  // The first add still fails and the second reaches the new monitor. Braces evaluate their
  // elements from left to right, so the order of the results is certain.
  EXPECT_THAT((std::array{add(terminal), add(terminal)}), ElementsAre(EPI_FAILED, EPI_OK));
}

TEST_F(Epi, AStoppedMonitorEndsTheTerminal) {
  EXPECT_EQ(monitor.stop(), 0);
  EXPECT_EQ(take(EPI_ANY_TERMINAL).event.Kind, EPI_EVENT_TERMINAL_ENDED);
}

TEST(TestTerminal, AnswersReadBufferAndSeesWhatTheMonitorStarts) {
  const MonitorProcess monitor = probedMonitor();
  Terminal terminal;
  // 1920 is 24 rows of 80 columns, the whole screen read back.
  EXPECT_THAT(terminal.run("PROB BUFFER"), Shows("READ 1920"));
  EXPECT_FALSE(terminal.inTransaction());
  // The PROB that the monitor starts waits for a key after its text, so enter is needed to end it
  // before signing off.
  terminal.run("PROB LATER").waitFor("STARTED BY THE MONITOR").press(Aid::enter).signOff();
}

TEST(CommandGateway, FindsATerminalByNetNameAndGivesItemsBeyondTheSlots) {
  const MonitorProcess monitor = probedMonitor("terminal TALL netName=LONGNAME rows=43");
  Terminal terminal;
  EXPECT_THAT(terminal.run("PROB ASK LONGNAME"), Shows("TALL HAS 43 ROWS"));
  // The probe sets the id to "none" and the height to 0 before it asks, and both stay so when no
  // terminal has that name.
  EXPECT_THAT(terminal.run("PROB ASK NOBODY"), Shows("none HAS 0 ROWS"));
}

TEST(Example, PrintsTheScreensOfATransaction) {
  const MonitorProcess monitor;
  Child example = Child::spawn({buildPath("bin/example_screen"), "HELP CEBR"});
  EXPECT_EQ(example.wait(), 0) << example.errors();
  EXPECT_THAT(example.output(), HasSubstr("Browse a temporary storage queue"));
}

}  // namespace
}  // namespace kova::test
