#include "monitor/calls/queue_server.h"

#include "common/pending_calls.h"
#include "monitor/core/dispatcher.h"
#include "monitor/core/monitor.h"
#include "monitor/core/required.h"

namespace kova::monitor {

// The requests that come in one slot of a client, up to the end of their unit of work. The server's mutex must
// be held for all but what a Caller does.
class QueueServer::Conversation final : public Caller {
 public:
  enum class Turn {
    monitor,  // a request is to be answered
    client,   // the unit of work is open
    ended,    // its task ended while it was open, which the client is told at its next request
    over,
  };

  Conversation(QueueServer& server, Key slot, os::QueueHandle replyTo, Call first)
      : key(slot), server_(server), replyTo_(replyTo) {
    receive(std::move(first));
  }

  void receive(Call next) {
    request = std::move(next);
    turn = Turn::monitor;
    const std::chrono::seconds limit(request.block.timeoutSecs);
    deadline = limit.count() > 0 ? std::optional(os::uptime() + limit) : std::nullopt;
  }

  void reply(const Call& answer, CallCode code, bool unitGoesOn = false) {
    Relay16Reply message{{Relay16Header::kCall, static_cast<std::uint16_t>(key.second), code, {}}, answer.block};
    message.block.uowToken = unitGoesOn ? key.second : Relay16Message::kNoUnit;
    Parcel::send(replyTo_, os::QueueHandle(0), bytesOf(message), code == XC_RC_OK ? answer.commarea : ConstBytes());
    turn = unitGoesOn ? Turn::client : Turn::over;
    deadline.reset();
  }
  void reply(CallCode code) { reply(request, code); }

  // False when the request is to wait for a change.
  bool replyWithStatus() {
    const ConstBytes status = bytesOf(server_.status_);
    if (request.block.extendMode == ExtendMode::statusOnChange && std::ranges::equal(request.commarea, status)) {
      return false;
    }
    copyBytes(request.commarea, status);
    reply(XC_RC_OK);
    return true;
  }

  [[nodiscard]] bool asksForStatus() const {
    return callKind(request.block.callType).purpose == CallKind::Purpose::status;
  }

  [[nodiscard]] os::ProcessId process() const override { return key.first; }

  bool isWaiting() override {
    const std::lock_guard lock(server_.mutex_);
    return turn == Turn::monitor && os::isAlive(process());
  }

  bool holdTimeLimit() override {
    {
      const std::lock_guard lock(server_.mutex_);
      deadline.reset();
    }
    return isWaiting();
  }

  void answer(const Call& call, CallCode code, bool unitGoesOn) override {
    const std::lock_guard lock(server_.mutex_);
    if (turn == Turn::monitor) reply(call, code, unitGoesOn);
  }

  bool awaitNext(Task& task, Call& call) override {
    const auto idle = task.idle();
    std::unique_lock lock(server_.mutex_);
    server_.requestCame_.wait(lock, task.cancellation(), [this] { return turn != Turn::client; });
    call = request;
    return turn == Turn::monitor;
  }

  const Key key;
  Call request;
  Turn turn = Turn::monitor;
  std::optional<os::Milliseconds> deadline;

 private:
  QueueServer& server_;
  os::QueueHandle replyTo_;
};

QueueServer::QueueServer(Monitor& monitor, UnitsOfWork& units)
    : monitor_(monitor),
      units_(units),
      queue_(required(os::Queue::create(kRequestServerQueueName), "the queue of relayed calls")),
      thread_(required(os::Thread::start([this] { serve(); }), "a queue's thread")) {}

// An empty element is the monitor's last word to the thread, behind the requests that it has yet to refuse.
QueueServer::~QueueServer() {
  if (queue_.write({}) != Status::ok) queue_.close();
  thread_.join();
  for (const auto& [key, conversation] : conversations_) {
    if (conversation->turn == Conversation::Turn::monitor) conversation->reply(XC_RC_MONITOR_LOST);
  }
}

void QueueServer::announceShutdown() {
  const std::lock_guard lock(mutex_);
  status_ = XcStatusBlock::goingDown();
  for (const auto& [key, conversation] : conversations_) {
    if (conversation->turn == Conversation::Turn::monitor && conversation->asksForStatus()) {
      conversation->replyWithStatus();
    }
  }
}

void QueueServer::serve() {
  for (const os::QueueHandle queue = queue_;;) {
    const Result<os::QueueElement> element = queue.read(keepTimeLimits());
    if (element.status() == Status::timeout) continue;
    if (!element || (!element->data && element->sender == os::currentProcess())) return;
    if (const Result<Parcel> parcel = Parcel::accept(*element)) take(element->sender, *parcel);
  }
}

// Gives the time until the next one passes. Also forgets what is over.
os::Milliseconds QueueServer::keepTimeLimits() {
  const std::lock_guard lock(mutex_);
  const os::Milliseconds now = os::uptime();
  os::Milliseconds nearest = os::kForever;
  for (const auto& [key, conversation] : conversations_) {
    if (!conversation->deadline) continue;
    if (const os::Milliseconds left = *conversation->deadline - now; left <= os::kNoWait) {
      conversation->reply(XC_RC_TIMED_OUT);
    } else if (nearest == os::kForever || left < nearest) {
      nearest = left;
    }
  }
  std::erase_if(conversations_, [](const auto& entry) {
    return entry.second->turn == Conversation::Turn::over || !os::isAlive(entry.second->process());
  });
  return nearest;
}

void QueueServer::take(os::ProcessId sender, const Parcel& parcel) {
  if (parcel.message().size() != sizeof(Relay16Message) || parcel.replyTo().owner() != sender) return;
  const Relay16Message message = *recordIn<Relay16Message>(parcel.message());
  if (message.header.msgKind != Relay16Header::kCall || !isSlotNumber(message.header.slotNumber)) return;

  Call call{.block = {message.block}, .commarea = {parcel.data().begin(), parcel.data().end()}};
  const auto request =
      std::make_shared<Conversation>(*this, Key(sender, message.header.slotNumber), parcel.replyTo(), std::move(call));
  const std::lock_guard lock(mutex_);
  if (monitor_.global().phase != MonitorPhase::ready) return request->reply(message.block.unreachableCode());
  if (request->asksForStatus()) return takeStatusRequest(request);
  if (message.block.uowToken != 0) return continueUnit(*request);
  beginUnit(request);
}

void QueueServer::takeStatusRequest(const std::shared_ptr<Conversation>& request) {
  if (request->request.block.extendMode != ExtendMode::withdraw) {
    if (!request->replyWithStatus()) conversations_[request->key] = request;
    return;
  }
  // A withdrawal has a slot of its own, so the request that it withdraws needs an answer too.
  const auto held = conversations_.find({request->process(), request->request.block.uowToken});
  const bool isHeld = held != conversations_.end() && held->second->asksForStatus() &&
                      held->second->turn == Conversation::Turn::monitor;
  if (isHeld) held->second->reply(XC_RC_OK);
  request->reply(isHeld ? XC_RC_OK : XC_RC_BAD_TOKEN);
}

void QueueServer::beginUnit(const std::shared_ptr<Conversation>& request) {
  // The client has given up a unit of work that is still open in that slot.
  if (const auto former = std::exchange(conversations_[request->key], request)) {
    former->turn = Conversation::Turn::over;
    requestCame_.notify_all();
  }
  const auto run = [this, request, first = request->request](Task& task) mutable {
    units_.run(task, *request, first);
    end(*request);
  };
  if (monitor_.dispatcher().start({.tranId = kCallTransaction, .body = run}) != StartResult::started) {
    request->reply(XC_RC_NO_MONITOR);
  }
}

void QueueServer::continueUnit(Conversation& request) {
  const auto open = conversations_.find(request.key);
  if (open != conversations_.end() && open->second->turn == Conversation::Turn::ended) {
    open->second->turn = Conversation::Turn::over;
    return request.reply(XC_RC_UOW_NOT_READY);
  }
  // A unit that this monitor does not know was left behind by its predecessor.
  if (open == conversations_.end() || open->second->turn != Conversation::Turn::client) {
    return request.reply(XC_RC_MONITOR_LOST);
  }
  open->second->receive(std::move(request.request));
  requestCame_.notify_all();
}

// A task that was cancelled may leave the unit of work open, or a request for it that came just then. Either
// is answered as the call listener answers a request for a unit whose task has ended.
void QueueServer::end(Conversation& conversation) {
  const std::lock_guard lock(mutex_);
  switch (conversation.turn) {
    case Conversation::Turn::monitor:
      conversation.reply(monitor_.global().isStopping() ? XC_RC_MONITOR_LOST : XC_RC_UOW_NOT_READY);
      break;
    case Conversation::Turn::client: conversation.turn = Conversation::Turn::ended; break;
    default: conversation.turn = Conversation::Turn::over;
  }
}

}  // namespace kova::monitor
