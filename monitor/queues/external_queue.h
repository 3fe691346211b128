// A transient-data queue that lies outside the monitor: a plain file or device, read or written in sequence,
// or the monitor's log when the definition names no path. One thread at a time; conditions are thrown as Refused.
//
// As a stream it has one record to a line. As a file it has fixed-length records side by side, or
// variable-length ones each behind a 2-byte length, low byte first.
#pragma once

#include <optional>

#include "common/condition.h"
#include "common/resdefs/queue_definitions.h"
#include "monitor/queues/queue_store.h"
#include "platform/files/file.h"

namespace kova::monitor {

class ExternalQueue {
 public:
  explicit ExternalQueue(const resdefs::DestinationDefinition& definition);

  void write(ConstBytes record);

  // Nothing at the end of the file.
  std::optional<Item> read();

 private:
  enum class Framing : std::uint8_t { lines, fixed, counted };

  Item take(std::size_t count);
  std::optional<Item> takeLine();
  void checkStatus(Status status, Condition failure) const;

  Name<4> name_;
  std::string path_;
  bool input_;
  std::size_t recordLength_;
  Framing framing_;
  os::File file_;
  std::string unread_;  // of a stream
};

}  // namespace kova::monitor
