// Gives the monitor and, through FN_MSGTEXT, its programs the texts of the message file. Any thread.
#pragma once

#include "monitor/core/message_file.h"
#include "monitor/core/monitor.h"
#include "monitor/core/request.h"

namespace kova::monitor {

class MessageSupport : public Component {
 public:
  explicit MessageSupport(Monitor& monitor);

 private:
  Response serve(const Request& request);

  MessageFile file_;
};

}  // namespace kova::monitor
