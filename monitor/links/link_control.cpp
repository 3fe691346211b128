/*
 * Registers handlers for the service entry's requests about connections and sessions, all in the
 * constructor. A lookup hands back the address of what it found; attach() finds the connection,
 * has the transaction checked, and only then opens a session, which it leaves in the calling
 * task's state. The handlers hold this object's address, so it must stay where it is while
 * requests can arrive.
 */
#include "monitor/links/link_control.h"

#include "monitor/core/dispatcher.h"
#include "monitor/core/services.h"

namespace kova::monitor {
namespace {

// The protocol entry of a link type that nothing carries.
std::uint16_t failExchange(ProtocolRequest* request, QrnTaskArea*, ProtocolRequest*) {
  request->state = ConversationState::reset;
  return 1;
}

template <class T>
SvcResult answer(SvcRequest& request, Far<T> found) {
  request.answer = found.template as<Byte>();
  return found ? SvcResult::done : SvcResult::notFound;
}

}  // namespace

LinkControl::LinkControl(Monitor& monitor)
    : monitor_(monitor), connections_(monitor.definitions()), noTransport_(failExchange) {
  // A call through a protocol that no link has taken over ends in failExchange(), with the state
  // reset and 1 returned.
  QrnTaskArea& area = monitor.prototypeArea();
  area.lanProtocol = area.appcProtocol = area.tcpProtocol = noTransport_.entry<ProtocolEntry>();

  const auto serve = [&monitor](SvcFunction function, std::function<SvcResult(SvcRequest&)> handler) {
    monitor.services().serve(
        function, [handler = std::move(handler)](QrnTaskArea&, SvcRequest& request) { return handler(request); });
  };
  serve(svc::kLocateSystem,
        [this](SvcRequest& request) { return answer(request, connections_.bySystemId(Name<4>(request.key))); });
  serve(svc::kLocateSystemByName,
        [this](SvcRequest& request) { return answer(request, connections_.bySystemName(request.key)); });
  serve(svc::kLocatePartnerLu,
        [this](SvcRequest& request) { return answer(request, connections_.byPartnerLu(request.key)); });
  serve(svc::kInstallConnection, [this](SvcRequest& request) {
    const ConnectionEntry* const entry = request.callerArea.as<ConnectionEntry>().get();
    return entry != nullptr ? connections_.install(*entry) : SvcResult::refused;
  });
  serve(svc::kRemoveConnection, [this](SvcRequest& request) { return connections_.remove(Name<4>(request.key)); });
  serve(svc::kAttachConversation, [this](SvcRequest& request) { return attach(request); });
  serve(svc::kLocateFacility, [this](SvcRequest& request) {
    // Set before the lookup, so it is there on notFound too.
    request.state = SvcRequest::kSessionReady;
    return answer(request, sessions_.find(Name<4>(request.key)));
  });
  serve(svc::kReleaseSession, [this](SvcRequest& request) {
    return sessions_.release(Name<4>(request.key)) ? SvcResult::done : SvcResult::notFound;
  });
}

// The operand names the transaction.
SvcResult LinkControl::attach(SvcRequest& request) {
  Task* const task = Task::current();
  const Far<ConnectionEntry> connection = connections_.bySystemId(Name<4>(request.key));
  if (!connection) return SvcResult::notFound;
  if (task == nullptr || monitor_.dispatcher().check(request.operand) != StartResult::started)
    return SvcResult::refused;

  // Without patience the event is empty, and open() then records no waiter.
  os::Event whenFree = request.patience == SvcRequest::Patience::wait ? *os::Event::create() : os::Event();
  // The task's state shares ownership: the address in the answer does not keep the session open by
  // itself.
  if (const auto& session = task->state<RequestedSession>().session = sessions_.open(connection, whenFree)) {
    return answer(request, session->address());
  }
  // open() has kept the handle for its waiters, so the event must outlive this call; the request
  // takes it over.
  request.retryEvent = whenFree.release();
  return SvcResult::busy;
}

}  // namespace kova::monitor
