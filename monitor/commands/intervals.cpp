// START, RETRIEVE, CANCEL and DELAY.
#include "monitor/commands/families.h"
#include "monitor/core/calendar.h"
#include "monitor/core/starts.h"
#include "platform/base/text.h"
#include "platform/ipc/semaphore.h"

namespace kova::monitor {
namespace {

using namespace std::chrono_literals;
using std::chrono::seconds;

// Starts transactions after a delay, hands their data to the task that asks for it, and lets a
// task sleep. START and DELAY share one reading of the time operands, which turns them into a span
// from now. START checks everything before it passes the request on, either at once or, when
// protected, through task state that waits for the unit of work to be committed. RETRIEVE takes
// the task's own data before that of further starts.
constexpr Option kFrom{0, 'F'};
constexpr Option kInto{0, 'I'};
constexpr Option kSet{0, 'S'};
constexpr Option kLength{1, 'L'};
constexpr Option kQueue{3, 'Q'};
constexpr Option kInterpretedTermId{4, 'T'};
constexpr Option kRequestId{5, 'R'};
constexpr Option kTermId{6, 'T'};
constexpr Option kProtect{8, 'P'};
constexpr Option kWait{8, 'W'};
constexpr Option kHours{12, 'H'};
constexpr Option kMinutes{13, 'M'};
constexpr Option kSeconds{14, 'S'};

constexpr std::size_t kWhenPosition = 2;
enum class When : char { now = ' ', interval = '1', time = 'T', after = 'A', at = '2', forSpan = 'F', until = 'U' };

// 99:59:59, or 359999 seconds.
constexpr seconds kLongestWait = 100h - 1s;

// A time of day that lies no further back than this has passed; any other is tomorrow's.
constexpr seconds kLookBack = 6h;

// Splits the decimal digits: 123456 is 12 h, 34 min and 56 s. Minutes and seconds above 59 are
// refused; the upper limit for the hours is left to timeToWait.
std::optional<seconds> packedTime(Packed<4> hhmmss) {
  const std::int64_t value = hhmmss.value();
  if (value < 0 || value / 100 % 100 > 59 || value % 100 > 59) return std::nullopt;
  return value / 10000 * 1h + value / 100 % 100 * 1min + value % 100 * 1s;
}

// A part that is not given counts as zero. Unlike in the packed form, a part may exceed 59, so 90
// minutes alone make 5400 seconds.
std::optional<seconds> timeInParts(const Request& request) {
  const std::int64_t hours = request.has(kHours) ? request.block().hours.value() : 0;
  const std::int64_t minutes = request.has(kMinutes) ? request.block().minutes.value() : 0;
  const std::int64_t rest = request.has(kSeconds) ? request.block().seconds.value() : 0;
  if (std::min({hours, minutes, rest}) < 0) return std::nullopt;
  return hours * 1h + minutes * 1min + rest * 1s;
}

// How long it is until the time that the command names: negative when that has passed, nothing when it is no time.
std::optional<seconds> timeToWait(const Request& request) {
  const When when{request.letterAt(kWhenPosition)};
  if (when == When::now) return 0s;

  const bool isPacked = when == When::interval || when == When::time;
  const std::optional<seconds> given = isPacked ? packedTime(request.block().timeOperand()) : timeInParts(request);
  if (!given || *given > kLongestWait) return std::nullopt;
  // An interval is already a span from now; what follows is for times of day.
  if (when != When::time && when != When::at && when != When::until) return given;

  const seconds ahead = *given - timeOfDay(os::dateTime());
  // At 23:00, a given 01:00 is 22 hours back, more than six, so it means tomorrow and the wait is
  // 2 hours.
  if (ahead < -kLookBack) return ahead + 24h;
  // At 01:00, a given 23:00 is 22 hours ahead, more than 18, so it is yesterday's and the result
  // is -2 hours. A time of 24:00 or later is exempt: 26:00 stays 25 hours ahead.
  return ahead > 24h - kLookBack && *given < 24h ? ahead - 24h : ahead;
}

// Starts that take effect only if their unit of work is committed.
class ProtectedStarts : public TaskState {
 public:
  explicit ProtectedStarts(Starts& starts) : starts_(starts) {}

  // Stores the moment at which the start is due, not the delay, so that the time until the commit
  // counts: 60 seconds committed after 20 leave 40.
  void add(PendingStart start, seconds delay) { held_.emplace_back(std::move(start), os::uptime() + delay); }

  void unitEnded(bool committed) override {
    // The exchange empties the list whichever way the unit ended, so a rollback drops its starts
    // and the next unit begins with none.
    for (auto& [start, due] : std::exchange(held_, {})) {
      if (committed) starts_.add(std::move(start), due - os::uptime());
    }
  }

 private:
  Starts& starts_;
  std::vector<std::pair<PendingStart, os::Milliseconds>> held_;
};

Response start(Task& task, const Request& request, std::atomic<std::uint32_t>& lastRequest) {
  if (namesOtherSystem(task, request)) return Condition::sysIdErr;
  const std::optional<seconds> delay = timeToWait(request);
  if (!delay) return Condition::invReq;
  if (request.has(kFrom) && (request.length() == 0 || request.length() > kMaxDataLength)) return Condition::lengErr;

  const WJXEIBLK& block = request.block();
  PendingStart pending{.tranId = block.firstId(), .user = task.user};
  if (request.has(kTermId) || request.has(kInterpretedTermId)) pending.termId = block.secondId();
  if (request.has(kQueue)) pending.data.queue = block.secondName;
  if (request.has(kFrom)) {
    const Bytes data = request.bytes(Slot::p0, request.length());
    // A copy, because the start takes effect later, when the program may have reused its area.
    pending.data.data.emplace(data.begin(), data.end());
  }
  Starts& starts = task.monitor().starts();
  // Comes before the identifier is made, so that a refused start uses up no number and leaves
  // eibReqId as it was.
  if (const Condition refusal = starts.check(pending); refusal != Condition::normal) return refusal;

  // The prefix and six digits fill the eight characters of a name. Tasks share the counter, hence
  // the atomic.
  pending.requestId = request.has(kRequestId) ? block.mapset : Name<8>("KV" + hexDigits(++lastRequest, 6));
  // Has to be set before `pending` is moved away below.
  task.block().eibReqId = pending.requestId;
  if (request.has(kProtect)) {
    task.state<ProtectedStarts>(starts).add(std::move(pending), *delay);
  } else {
    starts.add(std::move(pending), *delay);
  }
  return {};
}

// Task state, because a program that uses SET reads the data after the command has returned.
struct Retrieved : TaskState {
  LentBuffer data;
};

// The task's own data first, then that of further starts of its transaction at its terminal.
std::optional<StartData> nextStartData(Task& task, bool wait) {
  // The exchange hands the data out once; the next RETRIEVE goes on to the waiting starts.
  if (task.start().startData) return std::exchange(task.start().startData, std::nullopt);
  if (task.termId().empty()) return std::nullopt;
  if (!wait) return task.monitor().starts().retrieve(task, false);

  const auto idle = task.idle();
  std::optional<StartData> data = task.monitor().starts().retrieve(task, true);
  // A wait that was cancelled must not look like the end of the data, so it is checked before the
  // result is returned.
  task.throwIfCancelled();
  return data;
}

Response retrieve(Task& task, const Request& request) {
  // Checked before anything is fetched, so that a refused command does not use up the data.
  if (request.has(kInto) && !request.has(kLength)) return Condition::lengErr;
  const std::optional<StartData> started = nextStartData(task, request.has(kWait));
  if (!started) return Condition::endData;
  if (request.has(kQueue)) {
    if (!started->queue) return Condition::envDefErr;
    request.operand<Name<8>>(Slot::p3) = *started->queue;
  }
  // With neither INTO nor SET the program wanted the queue name at most, so missing data is no
  // error.
  if (!request.has(kInto) && !request.has(kSet)) return {};
  if (!started->data) return Condition::envDefErr;
  if (request.has(kInto)) return request.deliver(*started->data, Slot::p0, Slot::p1);

  request.operand<Far<>>(Slot::p0) = task.state<Retrieved>().data.assign(*started->data);
  if (request.has(kLength)) request.operand<Be16>(Slot::p1) = static_cast<std::uint16_t>(started->data->size());
  return {};
}

Response cancel(Task& task, const Request& request) {
  if (namesOtherSystem(task, request)) return Condition::sysIdErr;
  // Without a request identifier nothing is looked up, and the answer is notFnd.
  const bool cancelled = request.has(kRequestId) && task.monitor().starts().cancel(request.block().mapset);
  return cancelled ? Condition::normal : Condition::notFnd;
}

Response delay(Task& task, const Request& request) {
  const std::optional<seconds> span = timeToWait(request);
  if (!span) return Condition::invReq;
  // Only a time of day can be negative here, namely one that has passed; a span of zero goes on.
  if (*span < 0s) return Condition::expired;

  const Result<os::Event> cancelled = os::Event::create();
  if (!cancelled) return Condition::ioErr;
  // A cancellation posts the event and so ends the wait early. If it came before this line, the
  // callback runs at once, so it is not missed. Declared after the event, the callback is removed
  // before the event is destroyed.
  const std::stop_callback interrupt(task.cancellation(), [&] { cancelled->post(); });
  cancelled->wait(*span);
  // The wait ends the same way for both causes; this tells a cancellation from a span that has run
  // out.
  task.throwIfCancelled();
  return {};
}

}  // namespace

void serveIntervals(Monitor& monitor) {
  CommandTable& commands = monitor.commands();
  commands.serve(Command::start, [last = std::make_shared<std::atomic<std::uint32_t>>()](
                                     Task& task, const Request& request) { return start(task, request, *last); });
  commands.serve(Command::retrieve, retrieve);
  commands.serve(Command::cancel, cancel);
  commands.serve(Command::delay, delay);
}

}  // namespace kova::monitor
