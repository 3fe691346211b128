// MSGSHOW turns the MessageRequest in its COMMAREA into a line of text from the message file.

#include "common/message_text.h"
#include "resdef/command/task.h"

namespace kova::msgshow {
namespace {

using command::Task;

// No trouble with the file may end the caller's task, which may be about to report some other trouble.
std::optional<MessageRecord> readMessage(Task& task, MessageId id) {
  auto record = filledWith<MessageRecord>(' ');
  if (!task.read(kMessageFile, id, record, {}, command::kAnyCondition).ok()) return std::nullopt;
  return record;
}

void answer(Task& task) {
  auto request = task.commareaAs<MessageRequest>();
  answerMessageRequest(request, [&task](MessageId id) { return readMessage(task, id); });
  copyBytes(task.commarea(), bytesOf(request));
}

}  // namespace

extern "C" std::int32_t MSGSHOW(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, answer);
}

}  // namespace kova::msgshow
