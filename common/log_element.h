// What modules put on the two queues of the task area to have a line logged. Each element lies in
// shared memory and belongs to the queue's reader once it has been written. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/message_request.h"

namespace kova {

struct LogTime {
  Byte hours;
  Byte minutes;
  Byte seconds;
  Byte hundredths;
  Byte day;
  Byte month;
  Le16 year;
  LeInt16 timeZone;
  Byte weekday;
};

// A finished line, for the log queue.
struct StartupLogElement {
  static constexpr std::uint32_t kQueueRequest = 1;

  LogTime time;
  Le32 processId;  // this and the next are the task area's
  Name<4> taskValue;
  Name<130> line;
};

static_assert(Record<StartupLogElement> && sizeof(StartupLogElement) == 149 && offsetof(StartupLogElement, line) == 19);

// A message by id, for the message queue.
struct NbMonitorMessage {
  static constexpr std::uint32_t kQueueRequest = 25;
  static constexpr std::uint16_t kFunction = 2;

  Reserved<8> reserved0;
  Le16 function;
  Reserved<16> reserved10;
  MessageId msgId;
  MessageInsert inserts[3];
};

static_assert(Record<NbMonitorMessage> && sizeof(NbMonitorMessage) == 94 && offsetof(NbMonitorMessage, msgId) == 26);

}  // namespace kova
