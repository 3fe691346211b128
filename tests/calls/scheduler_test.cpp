// The interval scheduler, with the test in the monitor's place.
#include <gtest/gtest.h>

#include "client/expwatch/expwatch.h"
#include "common/global_area.h"
#include "common/ice_request.h"
#include "common/installed_tables.h"
#include "common/interval_table.h"
#include "common/service_request.h"
#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "platform/ipc/memory.h"
#include "tests/support/wait.h"

namespace kova::test {
namespace {

constexpr int kElements = 3;
constexpr int kClass = 2;

// All that the scheduler reaches by far address.
struct Tables {
  // The global area must stay the first member: tablesOf takes its address for that of the whole
  // structure.
  QrnGlobalArea global;
  QrnTaskArea taskArea;
  // The scheduler is given only the address of this header, so the elements have to follow it
  // directly. The same holds for the transaction table and its one entry.
  IceTable header;
  std::array<IceElement, kElements> elements;
  TransactionTable transactions;
  TransactionEntry counted;
  TerminalEntry terminal;
  IceExchange exchange;
  StartRequest request;
  Byte acquisitions;
};

template <class T>
Far<T> addressOf(T& record) {
  return os::sharedAddressOf(&record).template as<T>();
}

Tables& tablesOf(QrnTaskArea& taskArea) { return *taskArea.global.as<Tables>().get(); }

// In the monitor's place, this hands out the one prepared exchange, through which all proposals of
// a test then run.
void intervalEntry(IceRequest* request) {
  request->exchange = addressOf(tablesOf(*request->taskArea.get()).exchange).as();
}

void serviceEntry(QrnTaskArea* taskArea, SvcRequest* request) {
  Tables& tables = tablesOf(*taskArea);
  // Acquisitions are only counted. The terminal is not changed, so a test can tell whether the
  // scheduler asked for it. A key other than T001 is reported as not found.
  if (request->asks(svc::kAcquireTerminal)) ++tables.acquisitions;
  request->answer = addressOf(tables.terminal).as();
  request->result = Name<4>(request->key) == tables.terminal.termId ? SvcResult::done : SvcResult::notFound;
}

class Scheduler : public testing::Test {
 protected:
  Scheduler() {
    tables.global.intervalEvent = changed.handle();
    tables.global.tranTable = addressOf(tables.transactions);
    // One running transaction fills this class, so a second counted start has to wait.
    tables.global.classLimit(kClass) = 1;
    tables.taskArea = {.global = addressOf(tables.global),
                       .iceTable = addressOf(tables.header),
                       .serviceEntry = serviceLoan.entry<ServiceEntry>(),
                       .intervalEntry = intervalLoan.entry<IntervalEntry>()};
    tables.header.count = kElements;
    tables.transactions.count = 1;
    tables.counted = {.tranId = "CNTD", .classIndex = kClass};
    tables.terminal = {.termId = "T001", .service = ServiceState::inService, .acceptsStarts = 1};
    tables.exchange = {.answerEvent = answered.raw(), .nextEvent = next.raw(), .current = addressOf(tables.request)};
    for (int index = 0; index < kElements; ++index) {
      // The elements get their events here but are not yet free; a test releases as many as it
      // needs with makeFree.
      events[index] = *os::Event::create();
      tables.elements[index].event = events[index].raw();
    }
    // The scheduler is started last because it reads the tables from then on.
    EXPECT_EQ(_EXPWATCH(&tables.taskArea), 0);
  }

  ~Scheduler() override {
    // The events are cleared first, so a post seen below can only come from the scheduler shutting
    // down.
    for (const os::Event& event : events) event.reset();
    tables.global.stopState = StopState::immediate;
    tables.exchange.done = 1;
    // The scheduler may be waiting inside an exchange or for a new one, so both events are posted,
    // after the stop state and the end mark are in place.
    next.post();
    changed.post();
    for (const os::Event& event : events) EXPECT_EQ(event.wait(kPatience), Status::ok);
  }

  IceElement& makeFree(int index) {
    IceElement& element = tables.elements[index];
    // The whole element is overwritten except for its event, which is read before the assignment
    // takes effect.
    element = {.freeMark1 = 0xFF, .freeMark2 = 0xFF, .state = ElementState::idle, .event = element.event};
    return element;
  }

  StartAnswer propose(StartBody body) {
    tables.request.body = body;
    // The old answer's post has to be cleared before the scheduler is woken, or the wait would end
    // at once and return the previous answer.
    answered.reset();
    // The first proposal wakes the scheduler to open an exchange. Later ones continue in that
    // exchange and therefore post its own event.
    std::exchange(isExchanging, true) ? next.post() : changed.post();
    EXPECT_EQ(answered.wait(kPatience), Status::ok);
    return tables.exchange.answer;
  }

  os::SharedBlock block = *os::SharedBlock::allocate(sizeof(Tables));
  Tables& tables = *block.as<Tables>();
  os::Event changed = *os::Event::create();
  os::Event answered = *os::Event::create();
  os::Event next = *os::Event::create();
  std::array<os::Event, kElements> events;
  Loan serviceLoan{&serviceEntry};
  Loan intervalLoan{&intervalEntry};
  bool isExchanging = false;
};

TEST_F(Scheduler, PlacesRequestsWithoutATerminalWhileTheirClassHasRoom) {
  IceElement& first = makeFree(0);
  IceElement& second = makeFree(1);
  EXPECT_EQ(propose({.tranId = "CNTD", .type = StartType::counted}), StartAnswer::given);
  EXPECT_EQ(first.startData.tranId, "CNTD");
  EXPECT_EQ(tables.request.body.admitFlag, StartBody::kAdmitted);
  EXPECT_TRUE(events[0].isPosted());
  // The second element is still free, but the class has its one transaction running.
  EXPECT_EQ(propose({.tranId = "CNTD"}), StartAnswer::notNow);

  // With another system named, the transaction does not count against the local class. It is
  // placed although the class is full, and the active count stays at 1.
  tables.counted.sysId = "AWAY";
  EXPECT_EQ(propose({.tranId = "CNTD"}), StartAnswer::given);
  EXPECT_EQ(tables.global.classActive(kClass), 1);

  second.reqNumber = 77;
  second.freeMark2 = IceElement::kInUse;
  // The reference ties this request to the element that carries number 77. That element is first
  // marked as wanted, and it is given the request only once it is suspended.
  const StartBody numbered{.tranId = "\xFD\xFD", .reference = 77};
  EXPECT_EQ(propose(numbered), StartAnswer::notNow);
  EXPECT_EQ(second.phase, ElementPhase::wanted);
  second.phase = ElementPhase::suspended;
  EXPECT_EQ(propose(numbered), StartAnswer::given);

  // The third element was never made free, so with these two no usable element is left. That is a
  // different answer from having to wait.
  first.state = second.state = ElementState::unused;
  EXPECT_EQ(propose({.tranId = "ELSE"}), StartAnswer::noElements);
}

TEST_F(Scheduler, GivesATerminalOneElementAndNeverTheFirst) {
  for (int index = 0; index < kElements; ++index) makeFree(index);
  const StartBody start{.termId = "T001", .tranId = "ELSE", .type = StartType::routed};
  tables.terminal.acceptsStarts = 0;
  EXPECT_EQ(propose(start), StartAnswer::notNow);

  tables.terminal.acceptsStarts = 1;
  tables.terminal.type = TerminalType::ascii;
  EXPECT_EQ(propose(start), StartAnswer::notNow);
  // The single acquisition belongs to the ASCII terminal; the refusal before it must not have
  // asked for one.
  EXPECT_EQ(tables.acquisitions, 1);

  tables.terminal.type = TerminalType::video;
  tables.terminal.kind = EntryKind::remoteTerminal;
  EXPECT_EQ(propose(start), StartAnswer::givenRouted);
  EXPECT_EQ(tables.elements[1].termId, "T001");
  // Element 2 is still free, but the terminal already has an element.
  EXPECT_EQ(propose(start), StartAnswer::notNow);

  EXPECT_EQ(propose({.termId = "NONE"}), StartAnswer::given);
  // An unknown terminal just took element 2. Only element 0 remains, and it is held back from
  // requests that name a terminal, so this one has to wait.
  EXPECT_EQ(propose({.termId = "MORE"}), StartAnswer::notNow);
  EXPECT_TRUE(tables.elements[0].isFree());
}

}  // namespace
}  // namespace kova::test
