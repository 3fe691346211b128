// The message file, as the monitor reads it for its log and for the message command of its programs.
// Any thread.
#pragma once

#include <string>

#include "common/message_text.h"
#include "monitor/core/system_file.h"

namespace kova::monitor {

class MessageFile {
 public:
  // Answers in `request` itself.
  void answer(MessageRequest& request);

 private:
  SystemFile file_{kMessageFile};
};

// What the log shows of an answered message: its id and text or, when no text could be read, words that say so,
// with the inserts. No line of the log is a message id alone.
std::string loggedLine(const MessageRequest& answered);

}  // namespace kova::monitor
