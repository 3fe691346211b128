// What the diagnostic hook and WATCHLNK say to each other. Plain values; any thread.
#pragma once

#include "platform/far/far.h"
#include "platform/ipc/semaphore.h"

namespace kova::watch {

inline constexpr Name<4> kSwitchTransaction = "CEDF";
inline constexpr Name<4> kCarrierTransaction = "CED1";
inline constexpr Name<8> kLinkProgram = "WATCHLNK";

// The request words of the two queues. Only switchOff goes to the watched terminal's.
enum class QueueCode : std::uint32_t { ended = 1, started = 2, switchOff = 3, refused = 5 };

// The data of the START by which a terminal switches on.
struct Ced1StartData {
  Name<4> watcher;
  Reserved<4> reserved;
  Name<4> watched;
};

enum class Operation : char {
  none = 0,
  ended = '1',
  started = '2',
  send = '3',
  receive = '4',
  refused = '5',
  failed = '6',
  taskEnded = '7',
  sendUserScreen = '8',
};

// What a CED1 task retrieves. For a send or receive it also heads the shared block, and the data follows it there.
struct EdfEventRecord {
  Far<> data;
  Le16 length;  // of a receive: the most that it may bring, then what it brought
  Le16 cursor;
  char control;  // the control character of a send; after a receive the key
  Reserved<1> reserved;
  os::EventHandle done;
  Far<> block;
  Operation operation;
};

static_assert(sizeof(Ced1StartData) == 12 && Record<EdfEventRecord> && sizeof(EdfEventRecord) == 19);

}  // namespace kova::watch
