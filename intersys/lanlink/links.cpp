#include "intersys/lanlink/links.h"

namespace kova::lanlink {

Links::Links(const Host& host, os::QueueHandle queue)
    : host_(host), queue_(queue), adapters_{NbAdapter(host, 0), NbAdapter(host, 1)} {
  local_.kind = NbPartner::Kind::local;
  local_.link = host.localLink();
}

void Links::serve(NbqRequest& request) {
  const NbqCode code = request.code;
  host_.trace().point(trace_class::kInnerEntry, "81M01", code, request.entry.index);
  dispatch(request);
  host_.trace().point(trace_class::kInnerExit, "81M02", code);
}

void Links::dispatch(NbqRequest& request) {
  switch (request.code) {
    case NbqCode::connectLevel1:
    case NbqCode::connectLevel2:
    case NbqCode::connect: return connect(request);
    case NbqCode::allocate: return allocate(request);
    case NbqCode::getAttach: return getAttach(request);
    case NbqCode::receive: return receive(request);
    case NbqCode::send: return send(request);
    case NbqCode::free: return free(request);
    case NbqCode::accept: return accept(request);
    case NbqCode::installPartner: return installPartner(request);
    case NbqCode::release: return release(request);
    case NbqCode::disconnect: return disconnect(request);

    case NbqCode::call: return call(request);
    case NbqCode::sendBindReply: return sendBindReply(request);
    case NbqCode::sendAttach: return sendAttach(request);
    case NbqCode::sendData: return sendData(request);

    case NbqCode::sessionArrived: return takeSession(request);
    case NbqCode::messageReceived:
    case NbqCode::sessionEnded: return takeMessage(request);
    case NbqCode::adapterFailed: return takeAdapterFailure(request);
    case NbqCode::callDone: return sendBind(request);
    case NbqCode::bindSent: return finishBind(request);
    case NbqCode::headerSent: return sendLevel1Data(request);
    case NbqCode::dataSent: return finishData(request);
    case NbqCode::level1DataSent:
    case NbqCode::bindReplySent:
    case NbqCode::attachSent:
      if (finishSend(request) != nullptr) answer(request, NbqResult::done);
      return;
  }
  answer(request, NbqResult::notServed);
}

// The request may be gone as soon as its event has been posted.
void Links::answer(NbqRequest& request, NbqResult result) const {
  host_.trace().point(result == NbqResult::done ? trace_class::kModuleEvent : trace_class::kModuleError, "81M03",
                      request.code, result);
  request.result = result;
  os::EventHandle(request.eventSem).post();
}

void Links::wakeWaiting(NbPartner& partner) const {
  for (const NbqRequest* request : std::exchange(partner.waiting, {})) enqueue(queue_, *request, Priority::step);
}

void Links::takeMessage(NbqRequest& owner) {
  NbAdapter& source = adapter(owner.adapter);
  const netbios::Ncb ncb = source.giveBack(owner);
  if (NbSession* const session = directoryEntry(owner.adapter, ncb.lsn)) {
    const ConstBytes message = slice(ncb.buffer.reach(), 0, ncb.length);
    host_.trace().point(trace_class::kModuleEvent, "82M01", session->ticket.index, message.size());
    if (ncb.finalCode != netbios::Code::ok) {
      endSession(*session, endingAfter(ncb.finalCode));
    } else if (session->level == 0) {
      takeBind(*session, message);
    } else if (session->level == 1) {
      takeLevel1Message(*session, message);
    } else {
      takeLevel2Message(*session, message);
    }
  }
  source.receive([this, number = owner.adapter](Byte lsn) { endSessionNumbered(number, lsn); });
}

void Links::takeLevel2Message(NbSession& session, ConstBytes message) {
  if (message.empty()) return endSession(session);
  const NbAddress* const to = recordIn<NbAddress>(message);
  switch (MessageType{message.front()}) {
    case MessageType::attach: return to == nullptr ? endSession(session) : takeAttach(session, to->number, message);
    case MessageType::data: return to == nullptr ? endSession(session) : takeData(session, to->number, message);
    case MessageType::end:
      if (message.size() < sizeof(NbEnd)) return endSession(session);
      if (NbConversation* const conversation = numbered(session, to->number))
        endConversation(*conversation, Tell::nobody);
      return;
    case MessageType::endSession: return endSession(session);
    case MessageType::bindReply:
      if (const auto* const reply = recordIn<NbBind2Reply>(message)) return takeBindReply(session, reply->status);
      return endSession(session);
    default: host_.trace().point(trace_class::kModuleError, "82M02", session.ticket.index, message.front());
  }
}

void Links::takeAdapterFailure(NbqRequest& request) {
  host_.trace().point(trace_class::kModuleError, "81M04", request.adapter);
  adapter(request.adapter).fail();
  adapter(request.adapter).giveBack(request);
  if (!request.eventSem) return;
  if (NbSession* const session = sessions_.find(request.session)) endSession(*session);
  answer(request, NbqResult::sessionFailed);
}

void Links::abandon(Byte adapterNumber, Ending ending) {
  const auto runsOverIt = [&](const NbSession& session) { return session.adapter == adapterNumber; };
  adapter(adapterNumber).fail();
  const std::vector<NbqRequest*> orphans = adapter(adapterNumber).withdraw();
  while (NbSession* const session = sessions_.findIf(runsOverIt)) endSession(*session, ending);
  for (NbqRequest* const request : orphans) answer(*request, NbqResult::sessionFailed);
}

// With the request's block, which is given back on failure. `dataLength` bytes of its data follow the header.
netbios::Code Links::sendHeader(NbqRequest& request, NbqCode next, ConstBytes header, std::size_t dataLength) {
  copyBytes(request.workBuffer.reach(), header);
  return adapter(request.adapter).send(request, next, request.workBuffer, header.size(), dataLength);
}

// The session, if the request's send has succeeded. Otherwise the session is ended and the request answered.
NbSession* Links::finishSend(NbqRequest& request) {
  const netbios::Code outcome = adapter(request.adapter).giveBack(request).finalCode;
  NbSession* const session = sessions_.find(request.session);
  if (outcome == netbios::Code::ok && session != nullptr) return session;
  if (session != nullptr) endSession(*session, endingAfter(outcome));
  answer(request, NbqResult::sessionFailed);
  return nullptr;
}

Links::Ending Links::endingAfter(netbios::Code code) {
  return tellsOfEndedSession(code) ? Ending::alreadyEnded : Ending::hangUp;
}

}  // namespace kova::lanlink
