/*
 * Finds the handler for a request by its function, interval code, added element type or terminal
 * kind, and stores the handler's answer in the request's result. Neither serve() nor answer()
 * takes a lock, so adding a handler while another thread answers would be a data race.
 */
#include "monitor/core/services.h"

#include "monitor/core/dispatcher.h"

namespace kova::monitor {

IceAnswer iceAnswerFor(StartResult result) {
  if (result == StartResult::started) return IceAnswer::accepted;
  return result == StartResult::stopping ? IceAnswer::unavailable : IceAnswer::unknownTransaction;
}

void Services::serve(SvcFunction function, ServiceHandler handler) {
  // Appending keeps earlier handlers for the same function, and they are asked first. The maps
  // below hold one handler per key, so a later serve() replaces the earlier.
  services_.emplace_back(function, std::move(handler));
}
void Services::serve(IceElementType addedElement, IntervalHandler handler) {
  additions_[addedElement] = std::move(handler);
}
void Services::serve(IceRequestCode code, IntervalHandler handler) { intervalRequests_[code] = std::move(handler); }
void Services::serve(EtiTerminalKind kind, InitiateHandler handler) { initiations_[kind] = std::move(handler); }

void Services::answer(QrnTaskArea& area, SvcRequest& request) const {
  // Stays refused when no handler serves the function; if those that do all say notFound, that is
  // the result.
  SvcResult result = SvcResult::refused;
  for (const auto& [function, handler] : services_) {
    if (!request.asks(function)) continue;
    result = handler(area, request);
    if (result != SvcResult::notFound) break;
  }
  request.result = result;
}

void Services::answer(IceRequest& request) const {
  const auto ask = [&](const auto& handlers, auto key) {
    const auto found = handlers.find(key);
    return found == handlers.end() ? IceAnswer::notServed : found->second(request);
  };
  // An add is looked up by element type alone, so a handler registered under IceRequestCode::add
  // would never be called.
  const IceAnswer answer = request.requestCode == IceRequestCode::add ? ask(additions_, request.elementType)
                                                                      : ask(intervalRequests_, request.requestCode);
  request.result = static_cast<std::uint32_t>(answer);
}

void Services::answer(EtiBlock& request) const {
  const auto found = initiations_.find(request.terminalKind);
  request.result =
      static_cast<Byte>(found == initiations_.end() ? InitiateAnswer::kindNotServed : found->second(request));
}

}  // namespace kova::monitor
