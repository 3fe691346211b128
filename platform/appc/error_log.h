// The file in which the APPC stand-in keeps the log data that partners send with an error: a header, then
// entries, the newest last. Any thread of any process.
#pragma once

#include <array>
#include <cstddef>

#include "platform/base/fields.h"
#include "platform/process/process.h"

namespace kova::appc {

inline constexpr char kErrorLogPath[] = R"(C:\XPLIB\ERROR.DAT)";

struct ErrorLogHeader {
  Le32 newestPosition;
  Le16 newestLength;
  Reserved<14> reserved6;
};

struct ErrorLogDate {
  Byte day;
  Byte month;
  Le16 year;
};

// The log data follows: a total length, 0x12 0xE1, and subfields that each begin with their big-endian length.
// The log is shared by every conversation of the machine, so an entry names the one that it was written for:
// a conversation of one process, whose ids are that process's own.
struct ErrorLogEntry {
  static constexpr Name<2> kMark = "EL";
  static constexpr Name<8> kComponent = "APPC";

  Name<2> mark;
  Le32 process;         // kNoProcess in the entries of a log written before entries named their conversation
  Le16 previousLength;  // of the entry before; 0 for the first
  Le16 dataLength;
  Reserved<6> reserved10;
  ErrorLogDate date;
  Le32 conversationId;  // of `process`
  Name<8> component;
  Reserved<7> reserved32;
};

// No entry lies before this.
inline constexpr std::uint32_t kFirstErrorPosition = sizeof(ErrorLogHeader) + 1;

inline constexpr std::uint16_t kErrorLogVariable = 0x12E1;

static_assert(sizeof(ErrorLogHeader) == 20 && sizeof(ErrorLogEntry) == 39);
static_assert(offsetof(ErrorLogEntry, previousLength) == 6 && offsetof(ErrorLogEntry, dataLength) == 8);
static_assert(offsetof(ErrorLogEntry, date) == 16 && offsetof(ErrorLogEntry, component) == 24);

// An entry that names its conversation goes with that one alone. One of a log written before entries named
// theirs may go with any conversation that it is newer than.
inline bool goesWith(const ErrorLogEntry& entry, std::uint32_t conversationId) {
  if (entry.process == os::kNoProcess) return true;
  return entry.process == os::currentProcess() && entry.conversationId == conversationId;
}

// For the stand-in itself, as it serves that conversation of this process. A log that cannot be written
// loses the entry.
void logError(std::uint32_t conversationId, ConstBytes logData);

}  // namespace kova::appc
