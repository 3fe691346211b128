// The client's end of the monitor's request queue (common/request_queue.h). One thread of a process receives;
// all else is for any thread.
#pragma once

#include <cstdint>

namespace kova {

enum QueueCode : std::int16_t {
  RQ_RC_OK = 0,
  RQ_RC_FAILED = -1,
  RQ_RC_BAD_LENGTH = -2,
  RQ_RC_SERVER_GONE = -3,
  RQ_RC_NO_SERVER = -6,  // at the start
};

// The queue has one kind of user, which passes these.
inline constexpr std::int16_t kQueueCaller = 3;
inline constexpr std::int16_t kQueueStopAtOnce = 2;
inline constexpr std::int16_t kQueueRequest = 1;

extern "C" {

QueueCode _QRNRQSTART(std::int16_t role, std::int16_t options);
QueueCode _QRNRQSTOP(std::int16_t manner);

QueueCode _QRNRQPUTMSG(std::int16_t kind, std::int16_t options, const void* message, std::uint16_t messageLength,
                       const void* data, std::uint16_t dataLength);

// Waits for the next answer. RQ_RC_SERVER_GONE says that none will come to the requests that are out; until it is
// called again after that, no request goes to another server.
QueueCode _QRNRQGETMSG(void** message, std::uint16_t* messageLength, void** data, std::uint16_t* dataLength);
QueueCode _QRNRQFREEMSG(void* message, std::uint16_t messageLength, void* data, std::uint16_t dataLength);
}

}  // namespace kova
