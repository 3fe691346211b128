#include "monitor/core/message_file.h"

#include <fmt/core.h>

#include "platform/base/text.h"

namespace kova::monitor {

void MessageFile::answer(MessageRequest& request) {
  answerMessageRequest(request, [this](MessageId key) {
    auto record = filledWith<MessageRecord>(' ');
    return file_.read(bytesOf(key), bytesOf(record)) ? std::optional(record) : std::nullopt;
  });
}

std::string loggedLine(const MessageRequest& answered) {
  if (answered.succeeded()) return std::string(trimmedRight(answered.reply.line()));
  std::string inserts;
  for (const MessageInsert& insert : answered.inserts) {
    if (!insert.empty()) inserts.append(inserts.empty() ? ": " : " ").append(trimmed(insert.text()));
  }
  return fmt::format("Message {} could not be read from the message file{}", answered.msgId.text(), inserts);
}

}  // namespace kova::monitor
