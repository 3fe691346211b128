// What modules put on the two queues of the task area to have a line logged. Each element lies in
// shared memory and belongs to the queue's reader once it has been written. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/message_request.h"
#include "platform/base/status.h"
#include "platform/process/clock.h"

namespace kova {

struct QrnTaskArea;

// A finished line, for the log queue.
struct StartupLogElement {
  static constexpr std::uint32_t kQueueRequest = 1;

  os::DateTime time;
  Le32 processId;  // this and the next are the task area's
  Name<4> taskValue;
  Name<130> line;
};

static_assert(Record<StartupLogElement> && sizeof(StartupLogElement) == 149 && offsetof(StartupLogElement, line) == 19);

// Stamps the line and hands it to the log. Fails with queueInvalidHandle when there is no log.
Status writeLogLine(const QrnTaskArea& taskArea, std::string_view line);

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
