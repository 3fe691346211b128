// The names under which the monitor's shared blocks, semaphores and queues are found. Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/fields.h"

namespace kova {

inline constexpr char kGlobalAreaName[] = R"(\SHAREMEM\KOVAGLBL.CSA)";
inline constexpr char kStateWordsName[] = R"(\SHAREMEM\KOVAGLBL.STA)";

// Holds nothing; it exists while a monitor runs.
inline constexpr char kActiveMarkName[] = R"(\SHAREMEM\KOVAGLBL.ACT)";

// Owned by the running monitor, and so free when there is none.
inline constexpr char kMonitorMutexName[] = R"(\SEM32\KOVA\MONITOR)";

inline constexpr char kTraceTableName[] = R"(\SHAREMEM\KOVAGLBL.TRC)";
inline constexpr char kTraceMutexName[] = R"(\SEM32\KOVA\QRNXSEM1.TRC)";
inline constexpr char kTraceEventName[] = R"(\SEM32\KOVA\QRNXSEM2.TRC)";

inline constexpr char kLanRequestQueueName[] = R"(\QUEUES\KOVAOS2.NBQ)";
inline constexpr char kLogQueueName[] = R"(\QUEUES\KOVA.LOG)";
inline constexpr char kGlobalQueueName[] = R"(\QUEUES\KOVA.GBL)";

// The request words of the global queue.
enum class GlobalRequest : std::uint32_t { initiateTransaction = 15, switchState = 28 };

// The queue of interval control. An id of all zeros names the machine's one monitor.
std::string systemRequestQueueName(Name<4> systemId = {});

// The queues of the diagnostic facility: of the terminal that watches, and of the one that is watched.
std::string watcherQueueName(Name<4> termId);
std::string watchedQueueName(Name<4> termId);

}  // namespace kova
