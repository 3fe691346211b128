// The requests that reach the monitor other than as commands: through the service and interval entries of
// a task area, and through its queues. Handlers are added before the monitor starts, and are then called
// on any thread. One that serves a queue holds up all who wait behind it, so it must be brief.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "common/ice_request.h"
#include "common/service_request.h"
#include "common/system_control.h"

namespace kova::monitor {

// The monitor's answers in IceRequest::result.
enum class IceAnswer : std::uint32_t {
  accepted = 0,
  unknownTerminal = 11,
  notServed = 16,
  unknownTransaction = 28,
  unavailable = 84,
};

enum class StartResult;
IceAnswer iceAnswerFor(StartResult result);

// The monitor's answers to a request for a transaction from outside.
enum class InitiateAnswer : Byte {
  accepted = 0,
  unknownTransaction = 1,
  unknownTerminal = 2,
  notAuthorised = 3,
  unavailable = 4,
  kindNotServed = 5,
};

class Services {
 public:
  using ServiceHandler = std::function<SvcResult(QrnTaskArea&, SvcRequest&)>;
  using IntervalHandler = std::function<IceAnswer(IceRequest&)>;
  using InitiateHandler = std::function<InitiateAnswer(const EtiBlock&)>;

  // Several handlers may serve the same letters: each is asked in turn while the answer is notFound.
  void serve(SvcFunction function, ServiceHandler handler);
  void serve(IceElementType addedElement, IntervalHandler handler);
  void serve(IceRequestCode code, IntervalHandler handler);
  void serve(EtiTerminalKind kind, InitiateHandler handler);

  void answer(QrnTaskArea& area, SvcRequest& request) const;
  void answer(IceRequest& request) const;
  void answer(EtiBlock& request) const;

 private:
  std::vector<std::pair<SvcFunction, ServiceHandler>> services_;
  std::map<IceElementType, IntervalHandler> additions_;
  std::map<IceRequestCode, IntervalHandler> intervalRequests_;
  std::map<EtiTerminalKind, InitiateHandler> initiations_;
};

}  // namespace kova::monitor
