#include "monitor/messages/message_support.h"

#include <cstddef>

#include "monitor/core/command_table.h"
#include "monitor/core/log.h"

namespace kova::monitor {
namespace {

// The message goes to the log, and the program's area need hold no more than the id and the inserts.
constexpr Option kToConsole{11, 'C'};

}  // namespace

MessageSupport::MessageSupport(Monitor& monitor) {
  monitor.formatMessage = [this](MessageRequest& request) { file_.answer(request); };
  monitor.commands().serve(Command::messageText, [this](Task&, const Request& request) { return serve(request); });
}

Response MessageSupport::serve(const Request& request) {
  if (!request.has(kToConsole)) {
    file_.answer(request.operand<MessageRequest>(Slot::p0));
    return {};
  }
  const ConstBytes idAndInserts = request.bytes(Slot::p0, offsetof(MessageRequest, returnCode));
  MessageRequest message{};
  copyBytes(bytesOf(message), idAndInserts);
  file_.answer(message);
  logLine(loggedLine(message));
  return {};
}

}  // namespace kova::monitor
