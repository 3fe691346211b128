// Gives the monitor and, through FN_MSGTEXT, its programs the texts of the message file. Any thread.
#pragma once

#include "monitor/core/monitor.h"
#include "monitor/core/request.h"
#include "monitor/core/system_file.h"

namespace kova::monitor {

class MessageSupport : public Component {
 public:
  explicit MessageSupport(Monitor& monitor);

 private:
  void answer(MessageRequest& request);
  Response serve(const Request& request);

  SystemFile file_;
};

}  // namespace kova::monitor
