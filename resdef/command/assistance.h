// The two programs that every screen leans on: MSGSHOW for the text of a message, HELPVIEW for help.
// Used only on the task's own thread.
#pragma once

#include "common/message_request.h"
#include "resdef/command/task.h"

namespace kova::command {

// The request as MSGSHOW left it: see succeeded() and reply.
inline MessageRequest linkMessage(Task& task, MessageId id, std::string_view insert1 = {},
                                  std::string_view insert2 = {}, std::string_view insert3 = {}) {
  MessageRequest request = messageRequest(id, insert1, insert2, insert3);
  task.link("MSGSHOW", request);
  return request;
}

// Returns when the operator leaves help. The caller then sends its own screen again.
inline Condition linkHelp(Task& task, Name<8> item, Accept accept = {}) {
  HelpRequest request{item};
  return task.link("HELPVIEW", request, accept);
}

// The help item that explains a message: its id without the severity letter.
constexpr Name<8> helpItemOf(MessageId id) { return Name<8>(id.view().substr(0, 7)); }

}  // namespace kova::command
