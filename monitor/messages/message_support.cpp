#include "monitor/messages/message_support.h"

#include <cstddef>

#include "common/message_text.h"
#include "monitor/core/command_table.h"
#include "monitor/core/log.h"
#include "platform/base/text.h"

namespace kova::monitor {
namespace {

// The message goes to the log, and the program's area need hold no more than the id and the inserts.
constexpr Option kToConsole{11, 'C'};

}  // namespace

MessageSupport::MessageSupport(Monitor& monitor) : file_(kMessageFile) {
  monitor.formatMessage = [this](MessageRequest& request) { answer(request); };
  monitor.commands().serve(Command::messageText, [this](Task&, const Request& request) { return serve(request); });
}

void MessageSupport::answer(MessageRequest& request) {
  answerMessageRequest(request, [this](MessageId key) {
    auto record = filledWith<MessageRecord>(' ');
    return file_.read(bytesOf(key), bytesOf(record)) ? std::optional(record) : std::nullopt;
  });
}

Response MessageSupport::serve(const Request& request) {
  if (!request.has(kToConsole)) {
    answer(request.operand<MessageRequest>(Slot::p0));
    return {};
  }
  const ConstBytes idAndInserts = request.bytes(Slot::p0, offsetof(MessageRequest, returnCode));
  MessageRequest message{};
  copyBytes(bytesOf(message), idAndInserts);
  answer(message);
  logLine(trimmedRight(message.succeeded() ? message.reply.line() : asText(idAndInserts)));
  return {};
}

}  // namespace kova::monitor
