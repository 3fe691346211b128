/*
 * Joins tasks to APPC conversations in both directions. Tasks go out through two static entries,
 * which have no object of their own and so find the link through the current task's monitor.
 * Partners come in past a sign-on check, and a short accepting task then receives the conversation
 * and starts the wanted transaction with the session as its facility. Each task's state remembers
 * the conversations it has open, and responsibility for one moves from the accepting task to the
 * serving one.
 */
#include "monitor/appc/appc_link.h"

#include <stdexcept>

#include "monitor/core/dispatcher.h"
#include "monitor/core/log.h"
#include "platform/base/text.h"

namespace kova::monitor {
namespace {

constexpr std::size_t kDisplayBufferSize = 16384;

template <class Entry>
Entry* load(os::Module& module, const std::string& name) {
  // A module that does not load and one that lacks the entry both give null here, so either ends
  // in the exception below.
  Entry* const entry = module.load(name) == Status::ok ? module.entry<Entry>(name) : nullptr;
  if (entry == nullptr)
    throw std::runtime_error("cannot load " + name + ".DLL (" + module.problem() + "). Build or install KOVA again.");
  return entry;
}

// The conversations that a task has open. Those that it leaves behind end abnormally.
class OpenConversations : public TaskState {
 public:
  OpenConversations(ConversationHandler& handler, QrnTaskArea& area) : handler_(handler), area_(area) {}

  // The map holds bare ConvRequest copies, so size and data length are set to fit the copy,
  // whatever the task's last block said.
  ~OpenConversations() override {
    for (auto& [id, header] : open_) {
      header.size = sizeof header;
      header.dataLength = 0;
      header.action = ConversationAction::abort;
      handler_(&header, &area_, nullptr);
    }
  }

  // The latest block replaces the earlier one under its id. A reset for an id that was not noted
  // erases nothing.
  void note(const ConvRequest& block) {
    if (block.state == ConversationState::reset) {
      open_.erase(block.conversationId);
    } else {
      open_[block.conversationId] = block;
    }
  }

 private:
  ConversationHandler& handler_;
  QrnTaskArea& area_;
  std::map<std::uint32_t, ConvRequest> open_;
};

}  // namespace

AppcLink::AppcLink(Monitor& monitor) : monitor_(monitor) {
  // Without a local LU nothing is loaded and no entry is published, so the handler pointers stay
  // null.
  if (configuration_.lu.empty()) return;
  // Both loads come before the global area is touched: if one throws, no shared field has been
  // changed.
  conversationHandler_ = load<ConversationHandler>(conversationModule_, "CONVHAND");
  displayHandler_ = load<DisplayHandler>(displayModule_, "CONVSTAT");
  displayBuffer_ = *os::PrivateBlock::allocate(kDisplayBufferSize);
  displayMutex_ = *os::Mutex::create();

  QrnGlobalArea& global = monitor.global();
  global.displayMutex = displayMutex_;
  global.displayBufferSize = kDisplayBufferSize;
  global.spareRequestSeed = sizeof(ConvRequest);
  QrnTaskArea& area = monitor.prototypeArea();
  area.displayBuffer = displayBuffer_.address();
  area.appcProtocol = protocolEntry_.entry<ProtocolEntry>();
  area.luNameEntry = luNameEntry_.entry<LuNameEntry>();
  monitor.services().serve(IceElementType::conversation,
                           [this](IceRequest& request) { return startAccepting(request.reference.tranId); });
}

void AppcLink::start() {
  // An LU without a listening address keeps what the constructor set up, so its tasks still have
  // their entries although no attach manager runs.
  if (configuration_.lu.empty() || configuration_.listenAddress.empty()) return;
  attachManager_.emplace(configuration_, [this](const appc::Attach& attach) { return admits(attach); });
  logLine("LU " + std::string(configuration_.lu.text()) + " takes APPC conversations on port " +
          std::to_string(attachManager_->port()));
}

// A connection that verifies wants a user; on any connection, a user who is named must be genuine.
bool AppcLink::admits(const appc::Attach& attach) {
  const Name<10> userId(appc::nameFromEbcdic(attach.userId.view()));
  const Name<10> password(appc::nameFromEbcdic(attach.password.view()));
  const ConnectionEntry* const connection =
      monitor_.find<LinkControl>()->connections().byPartnerLu(attach.fromLu).get();
  // Without a user id, only a known connection with `verify` refuses. With one, the sign-on below
  // decides, whatever the connection says.
  if (userId.empty()) return connection == nullptr || connection->security != AttachSecurity::verify;
  User user;
  return checkSignOn(monitor_.definitions(), userId.text(), password.text(), user) == Condition::normal;
}

std::uint16_t AppcLink::exchange(ProtocolRequest* request, QrnTaskArea* taskArea, ProtocolRequest* reply) {
  Task* const task = Task::current();
  // The handler is reached through the task's monitor, so a thread without a task can only fail.
  if (task == nullptr) return static_cast<std::uint16_t>(ConvResult::failed);
  ConversationHandler& handler = *task->monitor().find<AppcLink>()->conversationHandler_;

  const auto idle = task->idle();
  // Cancelling the task ends the handler's wait. The id is read when the callback runs, so one
  // that the handler has filled in meanwhile counts. The callback's destructor waits for a running
  // call, so `request` is not read after the return.
  const std::stop_callback cancel(task->cancellation(), [request] { appc::APPC_CANCEL(request->conversationId); });
  const ConvResult result =
      handler(request, taskArea, reply == request ? nullptr : reinterpret_cast<AppcPassThrough*>(reply));
  // Noted after any result, because the block's state, not the result, says whether the
  // conversation is open.
  task->state<OpenConversations>(handler, task->area()).note(*request);
  return static_cast<std::uint16_t>(result);
}

void AppcLink::nameLu(QrnTaskArea* taskArea, LuNameRequest* request) {
  DisplayRequest display{request->function, Name<8>(appc::nameToEbcdic(request->alias.upperCased().view()))};
  // Preset, so that a thread without a task, for which no handler is called, gets a failure back.
  display.result = static_cast<std::uint16_t>(DisplayResult::displayFailed);
  if (const Task* task = Task::current()) task->monitor().find<AppcLink>()->displayHandler_(taskArea, &display);
  request->result = display.result;
  request->name = display.name;
}

IceAnswer AppcLink::startAccepting(Name<4> tranId) {
  StartResult result = monitor_.dispatcher().check(tranId);
  // A refusal by the check is the answer as it stands. Otherwise the answer tells only that the
  // accepting task was started; the transaction itself starts later, in accept.
  if (result == StartResult::started) {
    result =
        monitor_.dispatcher().start({.tranId = tranId, .body = [this, tranId](Task& task) { accept(task, tranId); }});
  }
  return iceAnswerFor(result);
}

void AppcLink::accept(Task& task, Name<4> tranId) {
  ConvRequest spare{};
  // The loan and the block behind it live in this frame, so the area's pointer to them is good
  // only until accept returns.
  const Loan spareLoan(bytesOf(spare));
  task.area().spareRequest = spareLoan.address<ConvRequest>();
  task.block().facilityToken = tranId;
  ConvRequest request{.size = sizeof request,
                      .state = ConversationState::reset,
                      .action = ConversationAction::receive,
                      .flag = 'R',
                      .partnerTpName = Name<4>(appc::nameToEbcdic(tranId.view()))};
  // Passing the request as its own reply makes exchange hand the handler a null pass-through area.
  const auto result = ConvResult{exchange(&request, &task.area(), &request)};

  auto& open = task.state<OpenConversations>(*conversationHandler_, task.area());
  const std::shared_ptr<Session> session = std::move(task.state<RequestedSession>().session);
  if (result == ConvResult::done) {
    // The serving task notes the conversation as its own, so it is aborted there if left open. The
    // lambda belongs to the session whose buffer it refers to, so the reference lasts as long as
    // the lambda can run.
    session->onAttach = [this, &block = session->buffer()](Task& served) {
      served.state<OpenConversations>(*conversationHandler_, served.area()).note(block);
    };
    // On a refusal the conversation is still noted for this task, whose end then aborts it.
    if (monitor_.dispatcher().start({.tranId = tranId, .facility = session}) != StartResult::started) return;
    // The conversation is not really reset. The state is set only in this local block, to make
    // note drop the entry; otherwise this task's end would abort a conversation that now belongs
    // to the started task.
    request.state = ConversationState::reset;
    return open.note(request);
  }
  logLine("An APPC conversation for transaction " + std::string(tranId.text()) + " was not accepted: result " +
          std::to_string(static_cast<unsigned>(result)));
}

}  // namespace kova::monitor
