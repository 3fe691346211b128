// The log of one call of a table utility: numbered messages, with texts from the message file.
// The calling thread only.
#pragma once

#include <optional>
#include <string_view>

#include "common/message_request.h"
#include "platform/filemgr/keyed_file.h"
#include "platform/files/file.h"

namespace kova::tables {

class Log {
 public:
  explicit Log(filemgr::ClientId client) : messages_(client) {}

  // Writes the heading. Throws Failure.
  void open(std::string_view path, bool append, std::string_view messageFile, std::string_view entryName);

  // Does nothing until the log is open, and never fails the call.
  void write(MessageId id, std::string_view insert1 = {}, std::string_view insert2 = {}, std::string_view insert3 = {});

 private:
  std::optional<MessageRecord> message(MessageId id);

  os::File file_;
  filemgr::KeyedFile messages_;
};

}  // namespace kova::tables
