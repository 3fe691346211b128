// The one line in which WATCHLNK reports, at the bottom of an otherwise empty screen. The task's own thread only.
#pragma once

#include "common/message_request.h"
#include "resdef/command/task.h"

namespace kova::watch {

class MessageLine {
 public:
  explicit MessageLine(command::Task& task);

  void show(MessageId id, std::string_view insert = {});

 private:
  command::Task& task_;
  bool colour_;
  unsigned columns_;
  unsigned rows_;
};

}  // namespace kova::watch
